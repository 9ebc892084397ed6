// Memory of the desktop program and its WebKit processes while a measured action runs: the web
// process runs the page, the network process holds the page's IndexedDB database and its blobs,
// the program is the host. Sampled every 100 ms from /proc, so each process's peak and when it
// happens are known, not only the total.
import { readdirSync, readFileSync } from "node:fs";

const PAS_MS = 100;

/** The program and its WebKit processes: those whose HOME is this session's. */
export function processusDeLaSession(home: string): number[] {
  const pids: number[] = [];
  for (const nom of readdirSync("/proc")) {
    if (!/^\d+$/.test(nom)) continue;
    try {
      const commande = readFileSync(`/proc/${nom}/comm`, "utf8").trim();
      // The driver is the measuring tool, not the program.
      if (!/^(okavix|WebKit)/.test(commande) || commande.startsWith("WebKitWebDriver")) continue;
      if (readFileSync(`/proc/${nom}/environ`, "latin1").split("\0").includes(`HOME=${home}`)) pids.push(Number(nom));
    } catch {
      // gone meanwhile
    }
  }
  return pids;
}

/** "web", "network", "gpu" or "program": the kernel truncates names to 15 characters. */
function nomCourt(pid: number): string {
  try {
    const commande = readFileSync(`/proc/${pid}/comm`, "utf8").trim();
    if (commande.startsWith("WebKitWebProces")) return "web";
    if (commande.startsWith("WebKitNetworkPr")) return "network";
    if (commande.startsWith("WebKitGPUProces")) return "gpu";
    if (commande.startsWith("okavix")) return "program";
    return commande;
  } catch {
    return `pid${pid}`;
  }
}

interface Memoire {
  /** Proportional set size: each shared page counted once across the processes. */
  pss: number;
  rss: number;
  /** The part of Pss in pages of mapped files (a database file mapped into memory counts here). */
  pssFichiers: number;
}

function memoireDe(pid: number): Memoire {
  try {
    const texte = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    const kio = (cle: string) => Number(new RegExp(`^${cle}:\\s+(\\d+) kB`, "m").exec(texte)?.[1] ?? 0) * 1024;
    return { pss: kio("Pss"), rss: kio("Rss"), pssFichiers: kio("Pss_File") };
  } catch {
    return { pss: 0, rss: 0, pssFichiers: 0 };
  }
}

interface Releve {
  ms: number;
  parProcessus: Memoire[];
}

export interface PicsMemoire {
  /** Highest sum of Pss over the processes at one sample. */
  picPss: number;
  /** Highest sum of resident sizes at one sample. */
  picRss: number;
  /** Sum of Pss before the action. */
  avantPss: number;
  /** Each process's own peak and the second when it happened: "web 812 MB (3 MB of it mapped files) at 21 s, ...". */
  detail: string;
  /** Per stretch of `pas` seconds, each process's highest Pss: which process peaks when. */
  chronologie: string[];
}

const mio = (octets: number) => (octets / 1024 / 1024).toFixed(0);

function resumer(noms: string[], releves: Releve[], pasChronologieMs: number): PicsMemoire {
  const totalPss = (r: Releve) => r.parProcessus.reduce((t, m) => t + m.pss, 0);
  const totalRss = (r: Releve) => r.parProcessus.reduce((t, m) => t + m.rss, 0);
  const detail = noms
    .map((nom, i) => {
      let pic = releves[0];
      for (const r of releves) if (r.parProcessus[i].pss > pic.parProcessus[i].pss) pic = r;
      const m = pic.parProcessus[i];
      return `${nom} ${mio(m.pss)} MB (${mio(m.pssFichiers)} MB of it mapped files) at ${(pic.ms / 1000).toFixed(0)} s`;
    })
    .join(", ");
  const chronologie: string[] = [];
  // About thirty lines, whatever the action's length.
  const pas = Math.max(pasChronologieMs, Math.ceil(releves.at(-1)!.ms / 30 / 1000) * 1000);
  for (let debut = 0; debut <= releves.at(-1)!.ms; debut += pas) {
    const tranche = releves.filter((r) => r.ms >= debut && r.ms < debut + pas);
    if (tranche.length === 0) continue;
    const colonnes = noms.map((nom, i) => `${nom} ${mio(Math.max(...tranche.map((r) => r.parProcessus[i].pss))).padStart(5)}`);
    chronologie.push(`${String(debut / 1000).padStart(4)} s  ${colonnes.join("  ")}  total ${mio(Math.max(...tranche.map(totalPss))).padStart(5)} MB`);
  }
  return {
    picPss: Math.max(...releves.map(totalPss)),
    picRss: Math.max(...releves.map(totalRss)),
    avantPss: totalPss(releves[0]),
    detail,
    chronologie,
  };
}

/** Runs `travail` while sampling the session's processes every 100 ms; answers its result and the memory figures. */
export function avecMemoireParProcessus<T>(home: string, travail: () => Promise<T>, pasChronologieMs = 2000): Promise<[T, PicsMemoire]> {
  const pids = processusDeLaSession(home);
  return avecMemoireDe(pids, pids.map(nomCourt), travail, pasChronologieMs);
}

/** A process's command line as one text: Chromium's child processes rewrite theirs into one string. */
function ligneDeCommande(pid: number): string {
  return readFileSync(`/proc/${pid}/cmdline`, "latin1").replace(/\0/g, " ");
}

/** The parent of each process now running. */
function parents(): Map<number, number> {
  const parentDe = new Map<number, number>();
  for (const nom of readdirSync("/proc")) {
    if (!/^\d+$/.test(nom)) continue;
    try {
      // "pid (comm) state ppid ...": the name may hold spaces, so the fields are read after its ")".
      const stat = readFileSync(`/proc/${nom}/stat`, "latin1");
      parentDe.set(Number(nom), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {
      // gone meanwhile
    }
  }
  return parentDe;
}

/**
 * The processes of the Chromium started with this profile folder: its browser process (the one
 * with the folder on its command line) and every process under it, named by their type
 * ("browser", "renderer", "gpu-process", "zygote", "utility"...).
 */
export function processusChromium(profil: string): { pids: number[]; noms: string[] } {
  const parentDe = parents();
  const navigateurs = new Set<number>();
  for (const pid of parentDe.keys()) {
    try {
      const ligne = ligneDeCommande(pid);
      if (ligne.includes(`--user-data-dir=${profil}`) && !/--type=/.test(ligne)) navigateurs.add(pid);
    } catch {
      // gone meanwhile
    }
  }
  const sousNavigateur = (pid: number): boolean => {
    for (let p: number | undefined = pid, pas = 0; p !== undefined && p > 1 && pas < 64; p = parentDe.get(p), pas++) {
      if (navigateurs.has(p)) return true;
    }
    return false;
  };
  const pids = [...parentDe.keys()].filter(sousNavigateur);
  const noms = pids.map((pid) => {
    try {
      return /--type=(\S+)/.exec(ligneDeCommande(pid))?.[1] ?? "browser";
    } catch {
      return `pid${pid}`;
    }
  });
  return { pids, noms };
}

/** Runs `travail` while sampling the given processes every 100 ms; answers its result and the memory figures. */
export async function avecMemoireDe<T>(pids: number[], noms: string[], travail: () => Promise<T>, pasChronologieMs = 2000): Promise<[T, PicsMemoire]> {
  const debut = performance.now();
  const releves: Releve[] = [];
  const relever = () => releves.push({ ms: performance.now() - debut, parProcessus: pids.map(memoireDe) });
  relever();
  const minuterie = setInterval(relever, PAS_MS);
  try {
    const resultat = await travail();
    relever();
    return [resultat, resumer(noms, releves, pasChronologieMs)];
  } finally {
    clearInterval(minuterie);
  }
}
