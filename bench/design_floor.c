/* io-floor plus the file operations that every compilation makes by its
 * design, for scale: a private work directory made for the run and removed
 * at the end, ten work files instead of five (the five more hold one line
 * each; two are written over a second time, as the sorted files are), and
 * the database written under a temporary name and renamed over the target.
 * On a disk file system these operations cost time of their own, whatever
 * the size of the input. Built and run by bench.py; the work directory is
 * made in the directory given as second argument, the database lands in
 * the current directory. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int put(const char* path, const char* text, long size, char* back) {
  FILE* out = fopen(path, "wb");
  if (out == NULL || fwrite(text, 1, (size_t)size, out) != (size_t)size || fclose(out) != 0)
    return 0;
  FILE* in = fopen(path, "rb");
  if (in == NULL || fread(back, 1, (size_t)size, in) != (size_t)size) return 0;
  fclose(in);
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: design_floor INPUT WORKDIR\n");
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
  char dir[4096];
  snprintf(dir, sizeof dir, "%s/design_floor.XXXXXX", argv[2]);
  if (mkdtemp(dir) == NULL) return 1;
  char path[4200];
  static const char* const names[] = {"fm1", "fm2", "fm3", "fm4", "fm5",
                                      "str", "tre", "trx", "enx", "enm"};
  static const char line[] = "{ 1 , \"x\" },\n";
  long line_size = (long)sizeof line - 1;
  for (int i = 0; i < 10; ++i) {
    snprintf(path, sizeof path, "%s/%s", dir, names[i]);
    if (!put(path, i < 5 ? text : line, i < 5 ? size : line_size, copy)) return 1;
    if ((i == 5 || i == 6) && !put(path, line, line_size, copy)) return 1;
  }
  char temp[] = ".design_floor.mdb.XXXXXX";
  int fd = mkstemp(temp);
  if (fd < 0 || write(fd, line, (size_t)line_size) != line_size || close(fd) != 0) return 1;
  if (rename(temp, "design_floor.mdb") != 0) return 1;
  for (int i = 0; i < 10; ++i) {
    snprintf(path, sizeof path, "%s/%s", dir, names[i]);
    remove(path);
  }
  rmdir(dir);
  long lines = 0;
  for (int pass = 0; pass < 8; ++pass)
    for (long i = 0; i < size; ++i)
      lines += copy[i] == '\n';
  printf("%ld\n", lines);
  return 0;
}
