/**
 * Test builds only (`VITE_OKAVIX_LECTURE_ESSAI=1`, set by `make build`, never by `make package`):
 * lets the end-to-end harness read the owner's rows as the application reads them, opened with the
 * data key this page holds — on disk they are sealed — and the benches time that reading step by
 * step. A release build has no such entry.
 */
type LectureEssai = (table: string, index?: string) => Promise<unknown[]>;
type ProfilEssai = (table: string) => Promise<unknown>;

export function exposerLectureEssai(): void {
  if ((import.meta.env.VITE_OKAVIX_LECTURE_ESSAI as string | undefined) !== "1") return;
  const lire: LectureEssai = async (table, index) => {
    const { db } = await import("../data/index.ts");
    const t = db.table(table);
    return index ? t.orderBy(index).toArray() : t.toArray();
  };
  (globalThis as unknown as { __okavixLireTable?: LectureEssai }).__okavixLireTable = lire;
  // And lets the benches see where reading a sealed table spends its time.
  const profiler: ProfilEssai = async (table) => (await import("../data/chiffrement/profilLecture.ts")).profilerLecture(table);
  (globalThis as unknown as { __okavixProfilLecture?: ProfilEssai }).__okavixProfilLecture = profiler;
}
