import { describe, expect, it } from "vitest";
import { JPEG_1PX, PNG_1PX } from "./exemple-test.ts";
import { imageAcceptee } from "./images.ts";

describe("usable document images", () => {
  it.each([
    ["a PNG data address", PNG_1PX, true],
    ["a JPEG data address", JPEG_1PX, true],
    ["a WebP data address", "data:image/webp;base64,UklGRiIAAABXRUJQVlA4", false],
    ["an SVG data address", "data:image/svg+xml;base64,PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciLz4=", false],
    ["a PNG label on other content", "data:image/png;base64,UklGRiIAAABXRUJQVlA4", false],
    ["a PNG address carrying markup", `${PNG_1PX}"><script>alert(1)</script>`, false],
    ["a PNG address not in base64", "data:image/png,iVBORw0KGgo", false],
    ["an upper-case media type", PNG_1PX.replace("image/png", "IMAGE/PNG"), false],
    ["a web address", "https://exemple.org/logo.png", false],
    ["a script address", "javascript:alert(1)", false],
    ["an empty text", "", false],
    ["a number", 42, false],
    ["nothing", undefined, false],
  ])("%s → %s", (_nom, adresse, accepte) => {
    expect(imageAcceptee(adresse)).toBe(accepte ? adresse : undefined);
  });
});
