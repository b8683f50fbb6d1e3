// The command users start. When an instance is running it hands its arguments to it and ends, so
// that `brindlet --toggle-quick-insert` bound to a key answers at once. Otherwise it becomes the
// application itself (the same process, by exec), which claims the instance socket as it starts.
// It links no library beyond the C and C++ runtimes: a start pays for loading the application's
// libraries once, in the application, not first here as well.
//
// The instance listens on "<runtime folder>/<bundle identifier>.<uid>.sock" (see
// SingleInstanceGuard) and takes one line: the arguments as a JSON array of strings, sent as
// `InstanceLink` sends it (the peer checked to be this user's, the line written only once the
// instance greets, the launch handed over only once it replies). The socket only carries the
// hand-over: whether a launch runs is the application's to decide, under its locks (a launch
// while the instance is still starting or does not answer, or from another runtime folder, goes
// through it).
#include "foundation/InstanceLink.h"
#include "foundation/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using plimsworth::InstanceLink;

// The instance socket in this user's runtime folder, as the application names it; empty when the
// runtime folder is refused (the application then says why).
std::string socketPath()
{
    const plimsworth::RuntimeFolder::Found folder = plimsworth::RuntimeFolder::find(BRINDLET_BUNDLE_IDENTIFIER);
    if (folder.path.empty()) {
        return {};
    }
    return folder.path + "/" BRINDLET_BUNDLE_IDENTIFIER "." + std::to_string(::getuid()) + ".sock";
}

// The length of the UTF-8 sequence at `text` (at most `left` bytes), 0 when it is not one.
size_t utf8SequenceLength(const unsigned char* text, size_t left)
{
    const unsigned char lead = text[0];
    size_t length = 0;
    unsigned int lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (length > left) {
        return 0;
    }
    unsigned int code = lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (text[i] & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < lowest || code > 0x10FFFF || surrogate ? 0 : length;
}

// One argument as a JSON string; bytes that are not UTF-8 become U+FFFD, as the application's
// own reading of its arguments makes them.
void appendJsonString(std::string& json, const char* argument)
{
    const auto* text = reinterpret_cast<const unsigned char*>(argument);
    const size_t size = std::strlen(argument);
    json += '"';
    for (size_t i = 0; i < size;) {
        const unsigned char byte = text[i];
        if (byte == '"' || byte == '\\') {
            json += '\\';
            json += static_cast<char>(byte);
            ++i;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            json += escaped;
            ++i;
        } else if (byte < 0x80) {
            json += static_cast<char>(byte);
            ++i;
        } else if (const size_t length = utf8SequenceLength(text + i, size - i); length > 0) {
            json.append(argument + i, length);
            i += length;
        } else {
            json += "\xEF\xBF\xBD";
            ++i;
        }
    }
    json += '"';
}

std::string handOverMessage(int argc, char** argv)
{
    std::string message = "[";
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            message += ',';
        }
        appendJsonString(message, argv[i]);
    }
    return message + "]\n";
}

bool asksForVersion(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            return true;
        }
    }
    return false;
}

// The application program: beside this one in a build tree, under libexec once installed.
std::string applicationProgram()
{
    std::vector<char> self(4096);
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0) {
        return {};
    }
    std::string here(self.data(), static_cast<size_t>(length));
    here.erase(here.find_last_of('/') + 1);
    for (const char* candidate : { "brindlet-app", "../libexec/brindlet/brindlet-app" }) {
        const std::string path = here + candidate;
        struct stat status { };
        if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0) {
            return path;
        }
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    // Asking for the version never reaches a running instance.
    if (!asksForVersion(argc, argv)) {
        const std::string socket = socketPath();
        const InstanceLink::Outcome outcome = InstanceLink::handOver(socket, handOverMessage(argc, argv));
        if (outcome == InstanceLink::Outcome::taken) {
            // With tracing on, whoever started this launch learns that no instance was started.
            if (std::getenv("BRINDLET_TRACE_LIFECYCLE") != nullptr) {
                std::printf("handedOver %s\n", socket.c_str());
            }
            return 0;
        }
        // The instance may have taken the arguments without saying so: the application does not
        // send them again (it still runs if the instance turns out gone).
        if (outcome == InstanceLink::Outcome::unconfirmed) {
            ::setenv("BRINDLET_LAUNCH_DELIVERED", "1", 1);
        }
    }
    const std::string program = applicationProgram();
    if (program.empty()) {
        std::fprintf(stderr, "brindlet: the application program is missing beside %s\n", argv[0]);
        return 127;
    }
    std::vector<char*> arguments(argv, argv + argc);
    arguments[0] = const_cast<char*>(program.c_str());
    arguments.push_back(nullptr);
    ::execv(program.c_str(), arguments.data());
    std::fprintf(stderr, "brindlet: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return 127;
}
