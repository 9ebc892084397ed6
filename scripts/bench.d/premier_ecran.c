/*
 * Start-up benchmark probe. Starts a program on the current X display and reports when the
 * display first shows a screen in which at least a given number of pixels have one exact colour
 * (the first screen's filled accent button, for instance), with the memory of the program's whole
 * process tree at that moment (WebKit runs its web and network processes as children).
 *
 *   premier_ecran RRGGBB MIN_PIXELS TIMEOUT_MS program [arguments...]
 *
 * Prints one line: "ms=<start to first screen> rss_kib=<summed RSS> pss_kib=<summed PSS>
 * cpu_ms=<processor time used by the tree so far> processus=<count>", or "timeout" and exits 2.
 * The processor time varies much less than the elapsed time when the machine is busy. The program's whole tree is stopped afterwards.
 * The display is examined after every drawing the X server reports (DAMAGE extension), and at
 * least every 50 ms in case a report is missed. PREMIER_ECRAN_TRACE=1 prints every check;
 * PREMIER_ECRAN_CAPTURE=file.ppm saves the display as it was when the first screen was seen.
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/prctl.h>
#include <sys/select.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define MAX_PROCESSUS 512

static double maintenant_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

/* The root window's picture, read through shared memory when the server offers it. */
struct Capture {
  Display* d;
  Window racine;
  int largeur, hauteur;
  XImage* image;
  XShmSegmentInfo segment;
  int partagee;
};

static void ouvrir_capture(struct Capture* c, Display* d, Window racine, int largeur, int hauteur) {
  memset(c, 0, sizeof *c);
  c->d = d;
  c->racine = racine;
  c->largeur = largeur;
  c->hauteur = hauteur;
  if (!XShmQueryExtension(d)) return;
  const int ecran = DefaultScreen(d);
  c->image = XShmCreateImage(d, DefaultVisual(d, ecran), (unsigned)DefaultDepth(d, ecran), ZPixmap, NULL, &c->segment,
                             (unsigned)largeur, (unsigned)hauteur);
  if (c->image == NULL) return;
  c->segment.shmid = shmget(IPC_PRIVATE, (size_t)c->image->bytes_per_line * (size_t)hauteur, IPC_CREAT | 0600);
  if (c->segment.shmid < 0) {
    XDestroyImage(c->image);
    c->image = NULL;
    return;
  }
  c->segment.shmaddr = c->image->data = shmat(c->segment.shmid, NULL, 0);
  c->segment.readOnly = False;
  XShmAttach(d, &c->segment);
  XSync(d, False);
  shmctl(c->segment.shmid, IPC_RMID, NULL);  // freed once both sides detach
  c->partagee = 1;
}

static void fermer_capture(struct Capture* c) {
  if (!c->partagee) return;
  XShmDetach(c->d, &c->segment);
  XDestroyImage(c->image);
  shmdt(c->segment.shmaddr);
}

/* Pixels of the root window that have exactly the colour `rgb`, counted up to `plafond`. */
static long compter_couleur(struct Capture* c, unsigned long rgb, long plafond) {
  XImage* image = NULL;
  if (c->partagee) {
    if (!XShmGetImage(c->d, c->racine, c->image, 0, 0, AllPlanes)) return 0;
    image = c->image;
  } else {
    image = XGetImage(c->d, c->racine, 0, 0, (unsigned)c->largeur, (unsigned)c->hauteur, AllPlanes, ZPixmap);
    if (image == NULL) return 0;
  }
  long n = 0;
  const int direct = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
                     image->blue_mask == 0xff && image->byte_order == LSBFirst;
  for (int y = 0; y < c->hauteur && n < plafond; ++y) {
    if (direct) {
      const uint32_t* ligne = (const uint32_t*)(image->data + (long)y * image->bytes_per_line);
      for (int x = 0; x < c->largeur; ++x) n += (ligne[x] & 0xffffff) == rgb;
    } else {
      for (int x = 0; x < c->largeur; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        const unsigned long r = (p & image->red_mask) >> __builtin_ctzl(image->red_mask);
        const unsigned long g = (p & image->green_mask) >> __builtin_ctzl(image->green_mask);
        const unsigned long b = (p & image->blue_mask) >> __builtin_ctzl(image->blue_mask);
        n += ((r << 16) | (g << 8) | b) == rgb;
      }
    }
  }
  if (!c->partagee) XDestroyImage(image);
  return n;
}

/* Writes the last picture read as a binary PPM file (no image library needed). */
static void enregistrer_ppm(const struct Capture* c, const char* chemin) {
  if (!c->partagee) return;
  FILE* f = fopen(chemin, "wb");
  if (f == NULL) return;
  fprintf(f, "P6\n%d %d\n255\n", c->largeur, c->hauteur);
  for (int y = 0; y < c->hauteur; ++y) {
    for (int x = 0; x < c->largeur; ++x) {
      const unsigned long p = XGetPixel(c->image, x, y);
      const unsigned char rgb[3] = {(unsigned char)((p & c->image->red_mask) >> __builtin_ctzl(c->image->red_mask)),
                                    (unsigned char)((p & c->image->green_mask) >> __builtin_ctzl(c->image->green_mask)),
                                    (unsigned char)((p & c->image->blue_mask) >> __builtin_ctzl(c->image->blue_mask))};
      fwrite(rgb, 1, 3, f);
    }
  }
  fclose(f);
}

/* Parent pid and processor time (user + system, in clock ticks) of `pid` from /proc; 0 when gone. */
static int lire_stat(int pid, int* parent, unsigned long* temps) {
  char chemin[64];
  snprintf(chemin, sizeof chemin, "/proc/%d/stat", pid);
  FILE* f = fopen(chemin, "r");
  if (f == NULL) return 0;
  char texte[1024];
  const size_t lu = fread(texte, 1, sizeof texte - 1, f);
  fclose(f);
  texte[lu] = '\0';
  const char* fin_nom = strrchr(texte, ')');  // the command name may hold spaces and brackets
  unsigned long utilisateur = 0, systeme = 0;
  if (fin_nom == NULL ||
      sscanf(fin_nom + 1, " %*c %d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", parent, &utilisateur, &systeme) != 3) {
    return 0;
  }
  *temps = utilisateur + systeme;
  return 1;
}

static int parent_de(int pid) {
  int parent = -1;
  unsigned long temps = 0;
  return lire_stat(pid, &parent, &temps) ? parent : -1;
}

/* `racine` and all its descendants; answers their count. */
static int arbre(int racine, int* pids) {
  int tous[4096], parents[4096], n = 0;
  DIR* proc = opendir("/proc");
  if (proc == NULL) return 0;
  struct dirent* e;
  while ((e = readdir(proc)) != NULL && n < 4096) {
    if (!isdigit((unsigned char)e->d_name[0])) continue;
    tous[n] = atoi(e->d_name);
    parents[n] = parent_de(tous[n]);
    ++n;
  }
  closedir(proc);
  int compte = 0;
  pids[compte++] = racine;
  for (int i = 0; i < compte && compte < MAX_PROCESSUS; ++i) {
    for (int j = 0; j < n && compte < MAX_PROCESSUS; ++j) {
      if (parents[j] == pids[i]) pids[compte++] = tous[j];
    }
  }
  return compte;
}

/* The number after `cle` in a /proc file (kB figures), or 0. */
static long lire_kib(int pid, const char* fichier, const char* cle) {
  char chemin[64], ligne[256];
  snprintf(chemin, sizeof chemin, "/proc/%d/%s", pid, fichier);
  FILE* f = fopen(chemin, "r");
  if (f == NULL) return 0;
  long valeur = 0;
  const size_t longueur = strlen(cle);
  while (fgets(ligne, sizeof ligne, f) != NULL) {
    if (strncmp(ligne, cle, longueur) == 0) {
      valeur = atol(ligne + longueur);
      break;
    }
  }
  fclose(f);
  return valeur;
}

static int vivant(int pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

/* Stops the whole tree: TERM, then KILL after 3 s; reaps what is ours. */
static void arreter_arbre(int racine) {
  int pids[MAX_PROCESSUS];
  const int n = arbre(racine, pids);
  for (int i = n - 1; i >= 0; --i) kill(pids[i], SIGTERM);
  const double limite = maintenant_ms() + 3000;
  for (;;) {
    while (waitpid(-1, NULL, WNOHANG) > 0) {
    }
    int restants = 0;
    for (int i = 0; i < n; ++i) restants += vivant(pids[i]);
    if (restants == 0) return;
    if (maintenant_ms() > limite) break;
    usleep(20000);
  }
  for (int i = 0; i < n; ++i) kill(pids[i], SIGKILL);
  const double fin = maintenant_ms() + 2000;
  while (maintenant_ms() < fin) {
    if (waitpid(-1, NULL, WNOHANG) < 0 && errno == ECHILD) return;
    usleep(20000);
  }
}

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: %s RRGGBB MIN_PIXELS TIMEOUT_MS program [arguments...]\n", argv[0]);
    return 64;
  }
  const unsigned long couleur = strtoul(argv[1], NULL, 16) & 0xffffff;
  const long minimum = atol(argv[2]);
  const double delai = atof(argv[3]);
  const int trace = getenv("PREMIER_ECRAN_TRACE") != NULL;  // every check on standard error

  Display* d = XOpenDisplay(NULL);
  if (d == NULL) {
    fprintf(stderr, "no X display\n");
    return 1;
  }
  int evenement_damage, erreur_damage;
  if (!XDamageQueryExtension(d, &evenement_damage, &erreur_damage)) {
    fprintf(stderr, "the X server has no DAMAGE extension\n");
    return 1;
  }
  const Window racine = DefaultRootWindow(d);
  XWindowAttributes attributs;
  XGetWindowAttributes(d, racine, &attributs);
  const Damage damage = XDamageCreate(d, racine, XDamageReportNonEmpty);
  struct Capture capture;
  ouvrir_capture(&capture, d, racine, attributs.width, attributs.height);
  XSync(d, False);
  if (compter_couleur(&capture, couleur, minimum) >= minimum) {
    fprintf(stderr, "the display already shows the colour before the start\n");
    return 1;
  }

  // Orphaned grandchildren come back to us, so the tree stays whole until it is stopped.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  const double debut = maintenant_ms();
  const pid_t enfant = fork();
  if (enfant < 0) return 1;
  if (enfant == 0) {
    setpgid(0, 0);
    dup2(2, 1);  // the result line is the only standard output
    execvp(argv[4], argv + 4);
    _exit(127);
  }

  const int fd = ConnectionNumber(d);
  double trouve = -1;
  while (trouve < 0 && maintenant_ms() - debut < delai) {
    fd_set lecture;
    FD_ZERO(&lecture);
    FD_SET(fd, &lecture);
    struct timeval attente = {0, 50000};
    if (XPending(d) == 0) select(fd + 1, &lecture, NULL, NULL, &attente);
    while (XPending(d) > 0) {
      XEvent ev;
      XNextEvent(d, &ev);
    }
    XDamageSubtract(d, damage, None, None);
    const long vus = compter_couleur(&capture, couleur, minimum);
    if (trace) fprintf(stderr, "%.0f ms: %ld\n", maintenant_ms() - debut, vus);
    if (vus >= minimum) trouve = maintenant_ms() - debut;
    if (waitpid(enfant, NULL, WNOHANG) == enfant) break;  // the program ended without showing it
  }

  int code = 0;
  if (trouve >= 0) {
    int pids[MAX_PROCESSUS];
    const int n = arbre(enfant, pids);
    long rss = 0, pss = 0;
    unsigned long tics = 0;
    for (int i = 0; i < n; ++i) {
      rss += lire_kib(pids[i], "status", "VmRSS:");
      pss += lire_kib(pids[i], "smaps_rollup", "Pss:");
      int parent = 0;
      unsigned long temps = 0;
      if (lire_stat(pids[i], &parent, &temps)) tics += temps;
      if (trace) fprintf(stderr, "  pid %d: %.0f ms of processor time\n", pids[i], (double)temps * 1000.0 / (double)sysconf(_SC_CLK_TCK));
    }
    const double cpu_ms = (double)tics * 1000.0 / (double)sysconf(_SC_CLK_TCK);
    printf("ms=%.0f rss_kib=%ld pss_kib=%ld cpu_ms=%.0f processus=%d\n", trouve, rss, pss, cpu_ms, n);
    if (getenv("PREMIER_ECRAN_CAPTURE") != NULL) enregistrer_ppm(&capture, getenv("PREMIER_ECRAN_CAPTURE"));
  } else {
    printf("timeout\n");
    code = 2;
  }
  fflush(stdout);
  arreter_arbre(enfant);
  fermer_capture(&capture);
  XDamageDestroy(d, damage);
  XCloseDisplay(d);
  return code;
}
