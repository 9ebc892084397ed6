/**
 * Test builds only (`VITE_OKAVIX_LECTURE_ESSAI=1`, set by `make build`, never by `make package`):
 * lets the end-to-end harness read the owner's rows as the application reads them, opened with the
 * data key this page holds — on disk they are sealed. A release build has no such entry.
 */
type LectureEssai = (table: string, index?: string) => Promise<unknown[]>;

export function exposerLectureEssai(): void {
  if ((import.meta.env.VITE_OKAVIX_LECTURE_ESSAI as string | undefined) !== "1") return;
  const lire: LectureEssai = async (table, index) => {
    const { db } = await import("../data/index.ts");
    const t = db.table(table);
    return index ? t.orderBy(index).toArray() : t.toArray();
  };
  (globalThis as unknown as { __okavixLireTable?: LectureEssai }).__okavixLireTable = lire;
}
