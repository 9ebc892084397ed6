import { db } from "./base.ts";

/** Empties every table between tests (faster than deleting the database). */
export async function viderBase(): Promise<void> {
  await db.open();
  await db.transaction("rw", db.tables, async () => {
    for (const table of db.tables) await table.clear();
  });
}
