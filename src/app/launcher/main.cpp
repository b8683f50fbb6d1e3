// The command users start. When an instance is running it hands its arguments to it and ends, so
// that `brindlet --toggle-quick-insert` bound to a key answers at once. Otherwise it becomes the
// application itself (the same process, by exec), which claims the instance socket as it starts.
// It links no library beyond the C and C++ runtimes: a start pays for loading the application's
// libraries once, in the application, not first here as well.
//
// The instance listens on "<runtime directory>/<bundle identifier>.<uid>.sock" (see
// SingleInstanceGuard) and takes one line: the arguments as a JSON array of strings. The socket only
// carries the hand-over: whether a launch runs is the application's to decide, under its locks (a
// launch while the instance is still starting, or from another runtime folder, goes through it).
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::chrono::milliseconds handOverPatience { 2000 };

bool isDirectory(const std::string& path)
{
    struct stat status { };
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// $XDG_RUNTIME_DIR when it names a folder, else the temporary folder, as the application reads it.
std::string runtimeDirectory()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && isDirectory(runtime)) {
        return runtime;
    }
    const char* temporary = std::getenv("TMPDIR");
    return temporary != nullptr && temporary[0] != '\0' ? temporary : "/tmp";
}

std::string socketPath()
{
    return runtimeDirectory() + "/" BRINDLET_BUNDLE_IDENTIFIER "." + std::to_string(::getuid()) + ".sock";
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

// A connection to the running instance, or -1 when none answers (none running, or one that died
// and left its socket behind) within the patience.
int connectToInstance()
{
    const std::string path = socketPath();
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const auto deadline = std::chrono::steady_clock::now() + handOverPatience;
    while (true) {
        const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (connection < 0) {
            return -1;
        }
        if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            return connection;
        }
        const int error = errno;
        ::close(connection);
        // A full backlog: the instance is busy, not gone.
        if (error != EAGAIN || std::chrono::steady_clock::now() >= deadline) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool writeAll(int connection, const std::string& message)
{
    const auto deadline = std::chrono::steady_clock::now() + handOverPatience;
    size_t written = 0;
    while (written < message.size()) {
        const ssize_t sent = ::send(connection, message.data() + written, message.size() - written, MSG_NOSIGNAL);
        if (sent > 0) {
            written += static_cast<size_t>(sent);
        } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        } else if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return true;
}

// Hands the arguments to the running instance; false when there is none to take them.
bool handOver(int argc, char** argv)
{
    const int connection = connectToInstance();
    if (connection < 0) {
        return false;
    }
    const bool sent = writeAll(connection, handOverMessage(argc, argv));
    ::close(connection);
    return sent;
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
    if (!asksForVersion(argc, argv) && handOver(argc, argv)) {
        // With tracing on, whoever started this launch learns that no instance was started.
        if (std::getenv("BRINDLET_TRACE_LIFECYCLE") != nullptr) {
            std::printf("handedOver %s\n", socketPath().c_str());
        }
        return 0;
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
