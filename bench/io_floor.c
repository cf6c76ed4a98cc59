/* The I/O floor of one compilation, for scale: reads the input, writes and
 * reads back five work files of its size, and scans it eight times, with
 * nothing else. A compiler that chains text passes through work files
 * cannot run much faster than this on the same input. Built and run by
 * bench.py; the work files go to the directory given as second argument. */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: io_floor INPUT WORKDIR\n");
    return 2;
  }
  FILE* in = fopen(argv[1], "rb");
  if (in == NULL) return 1;
  fseek(in, 0, SEEK_END);
  long size = ftell(in);
  rewind(in);
  char* text = malloc((size_t)size + 1);
  char* copy = malloc((size_t)size + 1);
  if (text == NULL || copy == NULL || fread(text, 1, (size_t)size, in) != (size_t)size) return 1;
  fclose(in);
  for (int i = 0; i < 5; ++i) {
    char path[4096];
    snprintf(path, sizeof path, "%s/io_floor.%d", argv[2], i);
    remove(path);
    FILE* out = fopen(path, "wb");
    if (out == NULL || fwrite(text, 1, (size_t)size, out) != (size_t)size || fclose(out) != 0)
      return 1;
    FILE* back = fopen(path, "rb");
    if (back == NULL || fread(copy, 1, (size_t)size, back) != (size_t)size) return 1;
    fclose(back);
    remove(path);
  }
  long lines = 0;
  for (int pass = 0; pass < 8; ++pass)
    for (long i = 0; i < size; ++i)
      lines += copy[i] == '\n';
  printf("%ld\n", lines);
  return 0;
}
