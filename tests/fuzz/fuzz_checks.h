#pragma once

#include <cstddef>
#include <cstdint>

// One input through one part of the program, with what must hold afterwards. The libFuzzer
// entry points and the corpus replay call the same functions, so CI checks what fuzzing found.
namespace kazumiru::fuzz {

// Lines of a run: each line is a kind byte, then UTF-16LE units up to a unit U+000A. Lines are
// typeset in turn as question, answer, question... on one display, as a run shows them.
void checkTypesetters(const std::uint8_t *data, std::size_t size);

// The bytes as a problem file: decoding, line tables, classification, the title pair.
void checkLoader(const std::uint8_t *data, std::size_t size);

// First byte: which side reads the line (odd: the question side); then UTF-16LE units.
void checkDiagnostics(const std::uint8_t *data, std::size_t size);

// The bytes as a problem file through the command-line checker's file check.
void checkChecker(const std::uint8_t *data, std::size_t size);

// The bytes as a file opened in the editor: saved unedited they come back the same, and the
// editor checks the lines the program loads.
void checkEditor(const std::uint8_t *data, std::size_t size);

// Prints what failed and aborts: assert() is off in release builds, and both libFuzzer and
// the replay report an abort with the input that caused it.
[[noreturn]] void fail(const char *what, const char *file, int line);

} // namespace kazumiru::fuzz

#define KAZUMIRU_FUZZ_REQUIRE(condition)                                                           \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::kazumiru::fuzz::fail(#condition, __FILE__, __LINE__);                                \
    } while (false)
