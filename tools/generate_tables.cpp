// The table generator: prints coefficient tables for people, or writes the C++ that evaluates
// them.
//
//   generate_tables --modes 14 --coeffs 7 --budget 16      every term the rule gives, as fractions
//   generate_tables --modes 16 --coeffs 8 --window 17 18   the same for a window of weights
//   generate_tables --table endseries|endresid             a module's finished table
//   generate_tables --emit-end-series FILE --emit-residual FILE   the generated sources
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "table_code.h"
#include "tables.h"

namespace {

using expansion::SeriesSet;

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
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) {
    std::fprintf(stderr, "generate_tables: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

int usage() {
  std::fprintf(stderr,
               "usage: generate_tables --modes K --coeffs J (--budget W | --window LO HI)\n"
               "       generate_tables --table endseries|endresid\n"
               "       generate_tables [--emit-end-series FILE] [--emit-residual FILE]\n");
  return 2;
}

int number(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value < 0 || value > 64) {
    std::fprintf(stderr, "generate_tables: '%s' is not a count from 0 to 64\n", text);
    std::exit(2);
  }
  return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
  int modes = -1, coeffs = -1, lightest = 1, heaviest = -1;
  std::string table_name, end_series_path, residual_path;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool has_value = i + 1 < argc;
    if (option == "--modes" && has_value)
      modes = number(argv[++i]);
    else if (option == "--coeffs" && has_value)
      coeffs = number(argv[++i]);
    else if (option == "--budget" && has_value)
      heaviest = number(argv[++i]);
    else if (option == "--window" && i + 2 < argc) {
      lightest = number(argv[++i]);
      heaviest = number(argv[++i]);
    } else if (option == "--table" && has_value)
      table_name = argv[++i];
    else if (option == "--emit-end-series" && has_value)
      end_series_path = argv[++i];
    else if (option == "--emit-residual" && has_value)
      residual_path = argv[++i];
    else
      return usage();
  }

  try {
    if (!end_series_path.empty() || !residual_path.empty()) {
      const SeriesSet end_series = expansion::end_series_table();
      if (!end_series_path.empty()) {
        const auto code =
            table_code::end_series_body(end_series, expansion::end_series_definition.modes);
        write_file(end_series_path,
                   table_code::generated_banner("Body of end_series", "--emit-end-series", code) +
                       code.text);
      }
      if (!residual_path.empty()) {
        const auto code = table_code::residual_coefficients_body(
            expansion::residual_table(end_series), expansion::residual_definition.modes);
        write_file(residual_path,
                   table_code::generated_banner("Residual coefficients of residual_estimate",
                                                "--emit-residual", code) +
                       code.text);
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
    if (!table_name.empty() || modes < 1 || modes > expansion::largest_mode_count || coeffs < 0 ||
        heaviest < lightest || heaviest > 47)
      return usage();
    const expansion::WeightCut cut{lightest, heaviest};
    print_table(expansion::rule_table({modes, coeffs, {cut, cut, cut, cut}}), 'p');
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "generate_tables: %s\n", error.what());
    return 1;
  }
}
