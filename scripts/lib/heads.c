/* A stand-in for libXinerama.so.1 that tells Wine of the heads named in VANTRELL_HEADS
   ("WxH+X+Y,WxH+X+Y", root coordinates, the main screen first), for a desktop of two screens on
   one Xvfb screen: Xvfb's own +xinerama puts every screen at 0,0, on top of each other.
   wine_screen_up (scripts/lib/wine-env) builds it and puts it on LD_LIBRARY_PATH. */
#include <stdio.h>
#include <stdlib.h>

typedef struct {
  int screen_number;
  short x_org, y_org, width, height;
} XineramaScreenInfo;

int XineramaQueryExtension(void *display, int *event_base, int *error_base) {
  (void)display;
  *event_base = *error_base = 0;
  return 1;
}

int XineramaIsActive(void *display) { (void)display; return 1; }

XineramaScreenInfo *XineramaQueryScreens(void *display, int *count) {
  const char *heads = getenv("VANTRELL_HEADS");
  XineramaScreenInfo *screens = calloc(8, sizeof *screens);
  int w, h, x, y, used;
  (void)display;
  *count = 0;
  while (heads && *count < 8 && sscanf(heads, "%dx%d+%d+%d%n", &w, &h, &x, &y, &used) == 4) {
    screens[*count] = (XineramaScreenInfo){*count, (short)x, (short)y, (short)w, (short)h};
    ++*count;
    heads += used;
    if (*heads == ',') ++heads;
  }
  return screens;
}
