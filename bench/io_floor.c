/* The I/O floor of one compilation, for scale: reads the input, writes and
 * reads back five work files of its size, and scans it eight times, with
 * nothing else. A compiler that chains text passes through work files
 * cannot run much faster than this on the same input. The work files go to
 * the directory given as second argument.
 *
 * With --design it also makes the file operations that every compilation
 * makes by its design, whatever the size of its input: a private work
 * directory made in that directory and removed at the end, ten work files
 * instead of five (the five more hold one line each; two are written over a
 * second time, as the sorted files are), and the database written under a
 * temporary name in the current directory and renamed over the target.
 * Built and run by bench.py. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Writes `size` bytes of `text` to `path` and reads them back into `back`. */
static int write_and_read_back(const char* path, const char* text, long size, char* back) {
  FILE* out = fopen(path, "wb");
  if (out == NULL || fwrite(text, 1, (size_t)size, out) != (size_t)size || fclose(out) != 0)
    return 0;
  FILE* in = fopen(path, "rb");
  if (in == NULL || fread(back, 1, (size_t)size, in) != (size_t)size) return 0;
  fclose(in);
  return 1;
}

static int five_work_files(const char* dir, const char* text, long size, char* copy) {
  for (int i = 0; i < 5; ++i) {
    char path[4096];
    snprintf(path, sizeof path, "%s/io_floor.%d", dir, i);
    remove(path);
    if (!write_and_read_back(path, text, size, copy)) return 0;
    remove(path);
  }
  return 1;
}

static int design_files(const char* parent, const char* text, long size, char* copy) {
  static const char* const names[] = {"fm1", "fm2", "fm3", "fm4", "fm5",
                                      "str", "tre", "trx", "enx", "enm"};
  static const char line[] = "{ 1 , \"x\" },\n";
  long line_size = (long)sizeof line - 1;
  char small[sizeof line];
  char dir[4096];
  char path[4200];
  snprintf(dir, sizeof dir, "%s/io_floor.XXXXXX", parent);
  if (mkdtemp(dir) == NULL) return 0;
  for (int i = 0; i < 10; ++i) {
    snprintf(path, sizeof path, "%s/%s", dir, names[i]);
    int ok = i < 5 ? write_and_read_back(path, text, size, copy)
                   : write_and_read_back(path, line, line_size, small);
    if (!ok || ((i == 5 || i == 6) && !write_and_read_back(path, line, line_size, small)))
      return 0;
  }
  char temp[] = ".io_floor.mdb.XXXXXX";
  int fd = mkstemp(temp);
  if (fd < 0 || write(fd, line, (size_t)line_size) != line_size || close(fd) != 0) return 0;
  if (rename(temp, "io_floor.mdb") != 0) return 0;
  for (int i = 0; i < 10; ++i) {
    snprintf(path, sizeof path, "%s/%s", dir, names[i]);
    remove(path);
  }
  return rmdir(dir) == 0;
}

int main(int argc, char** argv) {
  int design = argc == 4 && strcmp(argv[1], "--design") == 0;
  if (argc != 3 + design) {
    fprintf(stderr, "usage: io_floor [--design] INPUT WORKDIR\n");
    return 2;
  }
  const char* input = argv[1 + design];
  const char* work_dir = argv[2 + design];
  FILE* in = fopen(input, "rb");
  if (in == NULL) return 1;
  fseek(in, 0, SEEK_END);
  long size = ftell(in);
  rewind(in);
  char* text = malloc((size_t)size + 1);
  char* copy = malloc((size_t)size + 1);
  if (text == NULL || copy == NULL || fread(text, 1, (size_t)size, in) != (size_t)size) return 1;
  fclose(in);
  if (!(design ? design_files(work_dir, text, size, copy)
               : five_work_files(work_dir, text, size, copy)))
    return 1;
  long lines = 0;
  for (int pass = 0; pass < 8; ++pass)
    for (long i = 0; i < size; ++i)
      lines += copy[i] == '\n';
  printf("%ld\n", lines);
  return 0;
}
