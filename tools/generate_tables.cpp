// The table generator: prints coefficient tables for people, or writes the compute units that
// evaluate them.
//
//   generate_tables --modes 14 --coefficients 8 --budget 16      every term the rule gives
//   generate_tables --modes 16 --coefficients 9 --window 17 18   the same for a window of weights
//   generate_tables --table endseries|endresid                   a module's finished table
//   generate_tables --write-units ROOT       the compute units of endseries and endresid, each
//                                            with its shape constants for the C header, in its
//                                            module's folder: ROOT/<module>/generated/
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "expansion/tables.h"
#include "tools/table_code.h"

namespace {

using expansion::SeriesSet;

// Prints the exact rational coefficients, not rounded doubles; letter names the entries in the
// products, p for endseries and q for endresid.
void print_table(const SeriesSet& table, char letter) {
  for (expansion::Series s : expansion::all_series) {
    for (std::size_t j = 0; j < table[s].size(); ++j) {
      const auto& terms = table[s][j].terms();
      std::printf("%c_%zu: %zu term%s\n", expansion::series_letter(s), j, terms.size(),
                  terms.size() == 1 ? "" : "s");
      for (const auto& term : terms)
        std::printf("  %s %s\n", term.coefficient.get_str().c_str(),
                    term.monomial.to_string(letter, " ").c_str());
    }
  }
}

void write_file(const std::string& path, const std::string& text) {
  // Binary mode keeps each newline a single byte on Windows too, so the generated text does not
  // depend on the platform.
  std::ofstream out(path, std::ios::binary);
  out << text;
  // A stream that failed to open stays failed through the insertion, so this also catches a
  // missing directory. Files written before it stay in place.
  if (!out) {
    std::fprintf(stderr, "generate_tables: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

int usage() {
  std::fprintf(stderr,
               "usage: generate_tables --modes K --coefficients J (--budget W | --window LO HI)\n"
               "       generate_tables --table endseries|endresid\n"
               "       generate_tables --write-units DIR\n");
  return 2;
}

int number(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // strtol reads an empty argument as 0 with *end at the terminator, so that case needs its own
  // test. An overflowing number comes back as LONG_MAX or LONG_MIN and fails the range check
  // before the narrowing to int.
  if (*text == '\0' || *end != '\0' || value < 0 || value > 64) {
    std::fprintf(stderr, "generate_tables: '%s' is not a count from 0 to 64\n", text);
    std::exit(2);
  }
  return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
  int modes = -1, coefficients = -1, lightest = 1, heaviest = -1;
  std::string table_name, unit_dir;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool has_value = i + 1 < argc;
    if (option == "--modes" && has_value)
      modes = number(argv[++i]);
    else if (option == "--coefficients" && has_value)
      coefficients = number(argv[++i]);
    else if (option == "--budget" && has_value)
      heaviest = number(argv[++i]);
    else if (option == "--window" && i + 2 < argc) {
      lightest = number(argv[++i]);
      heaviest = number(argv[++i]);
    } else if (option == "--table" && has_value)
      table_name = argv[++i];
    else if (option == "--write-units" && has_value)
      unit_dir = argv[++i];
    else
      return usage();
  }

  try {
    if (!unit_dir.empty()) {
      // The endseries table once: the residual table borrows terms from it.
      const SeriesSet end_series = expansion::end_series_table();
      const std::vector<table_code::Unit> units = {
          table_code::end_series_unit(end_series, expansion::end_series_definition),
          table_code::residual_sums_unit(expansion::residual_table(end_series),
                                         expansion::residual_definition,
                                         expansion::residual_weights())};
      for (const table_code::Unit& unit : units) {
        // Each unit is its module's own, in the module's folder.
        const std::string folder = unit_dir + "/" + unit.module + "/generated";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        for (const auto& file : unit.files) write_file(folder + "/" + file.name, file.text);
        // Its shape constants beside it, for the C header.
        const table_code::Unit::File constants = table_code::shape_constants_file(unit);
        write_file(folder + "/" + constants.name, constants.text);
      }
      return 0;
    }
    if (table_name == "endseries") {
      print_table(expansion::end_series_table(), 'p');
      return 0;
    }
    if (table_name == "endresid") {
      print_table(expansion::residual_table(), 'q');
      return 0;
    }
    if (!table_name.empty() || modes < 1 || modes > expansion::largest_mode_count ||
        coefficients < 1 || heaviest < lightest || heaviest > 47)
      return usage();
    const expansion::WeightCut cut{lightest, heaviest};
    print_table(expansion::rule_table({modes, coefficients, {cut, cut, cut, cut}}), 'p');
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "generate_tables: %s\n", error.what());
    return 1;
  }
}
