/*
 * The reference for the start-up benchmark: the barest GTK 3 + WebKitGTK 4.1 window, of the
 * desktop program's size, showing a small static page. Its page draws the same accent colour
 * the benchmark's probe looks for, so both programs are timed by the same rule.
 * With "--rendu-processeur" it draws on the processor, as the program does on a machine without a
 * graphics processor (WebKit's hardware acceleration policy "never").
 */
#include <gtk/gtk.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char* const kPage =
    "<!doctype html><html lang=\"fr\"><head><meta charset=\"UTF-8\"><title>Fenêtre nue</title>"
    "<style>body{margin:0;font-family:sans-serif;background:#F6F7F9;color:#111318}"
    "main{max-width:480px;margin:80px auto;padding:24px;background:#fff;border:1px solid #E4E7EC}"
    "button{min-height:44px;width:100%;border:0;background:#1D3F91;color:#fff;font-size:16px}</style></head>"
    "<body><main><h1>Page statique</h1><p>Une fenêtre WebKitGTK sans application.</p>"
    "<button type=\"button\">Continuer</button></main></body></html>";

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* fenetre = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(fenetre), 1200, 800);
  g_signal_connect(fenetre, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  GtkWidget* vue = webkit_web_view_new();
  if (argc > 1 && strcmp(argv[1], "--rendu-processeur") == 0) {
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(vue)),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  gtk_container_add(GTK_CONTAINER(fenetre), vue);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(vue), kPage, "about:blank");
  gtk_widget_show_all(fenetre);
  gtk_main();
  return 0;
}
