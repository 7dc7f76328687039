// Reading what the help texts, the README and the C header's templates state, for the tests
// that hold them to the code and its messages: each module's own facts in its folder
// (<module>/tests/help_text_test.cpp), what every module of a form states in
// tests/cpp/help_texts_test.cpp, the C library's in tests/library.
#ifndef TESTS_SUPPORT_HELP_TEXTS_H
#define TESTS_SUPPORT_HELP_TEXTS_H

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace help_texts {

// A file of the sources, by its path from their root.
inline std::string contents_of(const std::string& relative_path) {
  std::ifstream file(std::string(MODULE_SOURCE_DIR) + "/" + relative_path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A help's Texinfo block with its comment marks and line breaks taken out, so that a phrase
// broken across lines reads as one.
inline std::string help_of(const std::string& module) {
  std::istringstream lines(contents_of(module + "/" + module + ".m"));
  std::string help, line;
  while (std::getline(lines, line) && line.rfind("##", 0) == 0)
    help += line.substr(line.size() > 2 && line[2] == ' ' ? 3 : 2) + " ";
  return help;
}

struct Fact {
  std::string what;
  std::string pattern;  // one number to capture, which every match must state
  long value;
};

// Every match of each fact's pattern in the text states the value; each pattern matches once
// at least.
inline void expect_facts(const std::string& name, const std::string& text,
                         const std::vector<Fact>& facts) {
  ASSERT_FALSE(text.empty()) << name;
  for (const Fact& fact : facts) {
    const std::regex pattern(fact.pattern);
    int matches = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it, ++matches)
      EXPECT_EQ(std::stol((*it)[1]), fact.value)
          << name << " states " << fact.what << " as '" << it->str() << "'";
    EXPECT_GT(matches, 0) << name << " does not state " << fact.what << " (" << fact.pattern << ")";
  }
}

}  // namespace help_texts

#endif
