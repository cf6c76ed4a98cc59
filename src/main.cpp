// telvane: compiles one SNMP MIB source file into the VORN database file,
// a C include text, a type listing or only its diagnostics.
#include <new>

#include "driver/options.h"
#include "driver/run.h"
#include "driver/run_context.h"
#include "driver/work_files.h"

int main(int argc, char** argv) {
  using namespace telvane;
  // Exhausted memory anywhere ends the run through the one abort path.
  std::set_new_handler(driver::out_of_memory);
  static RunContext run;
  driver::set_active_run(&run);
  driver::write_banner();
  if (argc > 1)
    driver::parse_options(argc, argv, run.options);
  else
    driver::prompt_for_options(run.options);
  return driver::run_compilation(run);
}
