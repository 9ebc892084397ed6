import "fake-indexeddb/auto";
import { installerCleDonnees } from "./data/chiffrement/cleActive.ts";

// OKAVIX_TEST_CLE_DONNEES=1 runs the suites with a data key installed, as on an encrypted owner device.
if (process.env.OKAVIX_TEST_CLE_DONNEES === "1") installerCleDonnees(new Uint8Array(32).fill(7));
