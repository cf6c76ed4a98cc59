// Pass-level micro-benchmarks: every pass of the compiler on one module,
// each on the work file that the pass before it wrote, plus the token
// reader and the writer's formatting alone. Reports bytes per second of
// each pass's input. The module is the file that TELVANE_BENCH_MIB names,
// by default the 4,900-object module that bench/generate.py wrote when the
// benchmark was built.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/reader.h"
#include "base/run_context.h"
#include "base/writer.h"
#include "driver/run.h"
#include "driver/work_files.h"
#include "enums/enumerations.h"
#include "normalise/passes.h"
#include "normalise/token_reader.h"
#include "objects/object_lines.h"
#include "objects/parse_objects.h"
#include "output/writers.h"
#include "tables/module_table.h"
#include "tables/type_table.h"
#include "tree/tree.h"

namespace telvane {
namespace {

long file_size(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f);
  std::fclose(f);
  return size;
}

// One run of the whole chain; its work files are the inputs of the passes.
// The sorted object lines are kept aside, since the chain overwrites them.
struct Chain {
  RunContext run;
  std::string input;
  std::string sorted_objects;
  std::string scratch;

  Chain() {
    const char* module = std::getenv("TELVANE_BENCH_MIB");
    driver::prepare_work_paths(run);
    tables::init_tables(run);
    input = module != nullptr ? module : TELVANE_BENCH_DEFAULT_MIB;
    sorted_objects = run.work.dir + "/objects.sorted";
    scratch = run.work.dir + "/scratch";
    run.options.input_name = input;
    driver::run_passes(run);
    tables::init_tables(run);
    tables::scan_entry_types(run, run.work[WorkFile::fm5]);
    objects::parse_objects(run, run.work[WorkFile::fm5], scratch);
    tree::sort_lines(scratch, sorted_objects);
  }
  ~Chain() {
    std::remove(sorted_objects.c_str());
    std::remove(scratch.c_str());
    driver::remove_work_files(run);
  }
  const std::string& operator[](WorkFile f) const { return run.work[f]; }
};

Chain& chain() {
  static Chain c;
  return c;
}

using TextPass = void (*)(RunContext&, const std::string&, const std::string&);

// A text pass from the chain's file `from` to a scratch file.
void bench_text_pass(benchmark::State& state, TextPass pass, const std::string& from) {
  Chain& c = chain();
  for (auto _ : state)
    pass(c.run, from, c.scratch);
  state.SetBytesProcessed(state.iterations() * file_size(from));
}

void BM_StripMajorComments(benchmark::State& state) {
  bench_text_pass(state, normalise::strip_major_comments, chain().input);
}
void BM_BlankQuotedText(benchmark::State& state) {
  bench_text_pass(state, normalise::blank_quoted_text, chain()[WorkFile::fm1]);
}
void BM_StripInlineComments(benchmark::State& state) {
  bench_text_pass(state, normalise::strip_inline_comments, chain()[WorkFile::fm2]);
}
void BM_ExtractModuleBodies(benchmark::State& state) {
  bench_text_pass(state, normalise::extract_module_bodies, chain()[WorkFile::fm3]);
}
void BM_SpaceTokens(benchmark::State& state) {
  bench_text_pass(state, normalise::space_tokens, chain()[WorkFile::fm4]);
}

// Passes that fill the tables start from the tables of start-up each time.
void BM_ScanEntryTypes(benchmark::State& state) {
  Chain& c = chain();
  for (auto _ : state) {
    state.PauseTiming();
    tables::init_tables(c.run);
    state.ResumeTiming();
    tables::scan_entry_types(c.run, c[WorkFile::fm5]);
  }
  state.SetBytesProcessed(state.iterations() * file_size(c[WorkFile::fm5]));
}

void BM_ParseObjects(benchmark::State& state) {
  Chain& c = chain();
  for (auto _ : state) {
    state.PauseTiming();
    tables::init_tables(c.run);
    tables::scan_entry_types(c.run, c[WorkFile::fm5]);
    state.ResumeTiming();
    objects::parse_objects(c.run, c[WorkFile::fm5], c.scratch);
  }
  state.SetBytesProcessed(state.iterations() * file_size(c[WorkFile::fm5]));
}

void BM_SortLines(benchmark::State& state) {
  Chain& c = chain();
  for (auto _ : state)
    tree::sort_lines(c[WorkFile::str], c.scratch);
  state.SetBytesProcessed(state.iterations() * file_size(c[WorkFile::str]));
}

void BM_ReduceTree(benchmark::State& state) {
  Chain& c = chain();
  for (auto _ : state)
    tree::reduce_tree(c.run, c.sorted_objects, c.scratch);
  state.SetBytesProcessed(state.iterations() * file_size(c.sorted_objects));
}

void BM_WriteTreeIndex(benchmark::State& state) {
  Chain& c = chain();
  for (auto _ : state)
    tree::write_tree_index(c.run, c[WorkFile::tre]);
  state.SetBytesProcessed(state.iterations() * file_size(c[WorkFile::tre]));
}

void BM_ExtractEnumerations(benchmark::State& state) {
  Chain& c = chain();
  for (auto _ : state)
    enums::extract_enumerations(c.run, c[WorkFile::fm5]);
  state.SetBytesProcessed(state.iterations() * file_size(c[WorkFile::fm5]));
}

void BM_WriteDatabase(benchmark::State& state) {
  Chain& c = chain();
  for (auto _ : state)
    output::write_database(c.run, c.scratch);
  state.SetBytesProcessed(state.iterations() * file_size(c[WorkFile::tre]));
}

// The token reader alone over the token stream, with the history push that
// every parsing pass does for each token.
void BM_ReadAndPushTokens(benchmark::State& state) {
  Chain& c = chain();
  normalise::Token token;
  for (auto _ : state) {
    Reader in;
    in.open(c[WorkFile::fm5]);
    while (normalise::read_token(in, token) == 0)
      normalise::push_token(c.run, token.text());
  }
  state.SetBytesProcessed(state.iterations() * file_size(c[WorkFile::fm5]));
}

// One object line, as the object pass prints it.
void BM_PrintObjectLine(benchmark::State& state) {
  Chain& c = chain();
  Writer out;
  out.create(c.scratch);
  for (auto _ : state)
    out.print(objects::kObjectLine, "benchT12C7", 2, 1, "benchT12Entry", 7, 1, 1);
  out.close();
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_StripMajorComments);
BENCHMARK(BM_BlankQuotedText);
BENCHMARK(BM_StripInlineComments);
BENCHMARK(BM_ExtractModuleBodies);
BENCHMARK(BM_SpaceTokens);
BENCHMARK(BM_ScanEntryTypes);
BENCHMARK(BM_ParseObjects);
BENCHMARK(BM_SortLines);
BENCHMARK(BM_ReduceTree);
BENCHMARK(BM_WriteTreeIndex);
BENCHMARK(BM_ExtractEnumerations);
BENCHMARK(BM_WriteDatabase);
BENCHMARK(BM_ReadAndPushTokens);
BENCHMARK(BM_PrintObjectLine);

}  // namespace
}  // namespace telvane
