// Asking lpstat for a queue's jobs and matching the queue as a whole word.
#include "common/QueueActivity.h"

#include "common/Log.h"
#include "common/RunProgram.h"
#include "common/SafeFile.h"
#include "common/SystemPaths.h"
#include "common/Variant.h"

#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

bool is_word_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// grep -w: some occurrence of word has no word character right before or
// right after it.
bool contains_whole_word(std::string_view line, std::string_view word)
{
    for (size_t at = line.find(word); at != std::string_view::npos; at = line.find(word, at + 1)) {
        bool startOk = at == 0 || !is_word_char(line[at - 1]);
        size_t end = at + word.size();
        bool endOk = end == line.size() || !is_word_char(line[end]);
        if (startOk && endOk)
            return true;
    }
    return false;
}

// The tool keeps lpstat's complaints in its own log.
int tool_error_output()
{
    if (!log_file)
        return -1;
    if (std::strcmp(log_file, "/dev/stderr") == 0)
        return dup(2);
    return zeltrak::open_regular_nofollow(zeltrak::paths::resolve(log_file).c_str(),
                                          O_WRONLY | O_APPEND | O_CREAT, 0666);
}

}  // namespace

bool printer_is_printing(const QString& queue)
{
    return zeltrak::printer_is_printing(queue, zeltrak::variant());
}

bool zeltrak::printer_is_printing(const QString& queue, Variant variant)
{
    const std::string name = queue.toStdString();
    if (name.empty())
        return false;

    zeltrak::RunOptions options;
    options.env = {"LANG=en", "LC_ALL=en"};
    int errFd = variant == Variant::Tool ? tool_error_output() : -1;
    options.stderrFd = errFd;
    std::string output;
    // "-o<name>" in one word: a name that begins with '-' stays a name.
    int status = zeltrak::run_program({"lpstat", "-l", "-o" + name}, options, &output);
    if (errFd >= 0)
        close(errFd);
    if (status == -1)
        return false;

    std::string_view rest(output);
    while (!rest.empty()) {
        size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        if (contains_whole_word(line, name))
            return true;
        if (nl == std::string_view::npos)
            break;
        rest.remove_prefix(nl + 1);
    }
    return false;
}
