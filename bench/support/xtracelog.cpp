/*
 * Adds up the requests in an xtrace log, line by line. requestLength eats each line from the front
 * with the skip helpers, and a line that breaks the expected pattern at any step is passed over
 * without an error.
 */
#include "xtracelog.h"

#include <cctype>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace {

// Skips the characters that pass the test from the front of text; whether
// there was at least one.
template <typename Test>
bool skipWhile(std::string_view &text, Test test)
{
    std::size_t length = 0;
    // The cast matters: the character tests of <cctype> are undefined for negative values, which a
    // plain char can hold.
    while (length < text.size() && test(static_cast<unsigned char>(text[length])))
        ++length;
    text.remove_prefix(length);
    return length > 0;
}

bool skipText(std::string_view &text, std::string_view expected)
{
    if (text.substr(0, expected.size()) != expected)
        return false;
    text.remove_prefix(expected.size());
    return true;
}

// The length of the request that the line logs, if it logs one.
std::optional<long> requestLength(std::string_view line)
{
    const auto digit = [](unsigned char c) { return std::isdigit(c) != 0; };
    if (!skipWhile(line, digit) || !skipText(line, ":<:")
        || !skipWhile(line, [](unsigned char c) { return std::isxdigit(c) != 0; }) || !skipText(line, ":"))
        return std::nullopt;
    skipWhile(line, [](unsigned char c) { return c == ' '; });
    const std::string_view rest = line;
    if (!skipWhile(line, digit) || !skipText(line, ":"))
        return std::nullopt;
    // In "000:<:0001: 20: ..." rest starts at "20:" and line just after that colon, so 3
    // characters were eaten; less the colon, "20" remains. A number too large for long makes
    // std::stol throw.
    return std::stol(std::string(rest.substr(0, rest.size() - line.size() - 1)));
}

} // namespace

XTraceLog XTraceLog::Count(std::istream &log)
{
    XTraceLog counted;
    for (std::string line; std::getline(log, line);) {
        if (const std::optional<long> length = requestLength(line)) {
            ++counted.Requests;
            counted.Bytes += *length;
        }
    }
    return counted;
}

XTraceLog XTraceLog::CountFile(const std::string &path)
{
    std::ifstream log(path);
    if (!log)
        throw std::runtime_error("cannot read xtrace's log " + path);
    return Count(log);
}
