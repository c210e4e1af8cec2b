// ffmpeg driving for the video output: H.264 (yuv420p) and AAC, bit-exact
// flags so that the same frames give the same file.
#include "video.h"

#include "toolkit.h"

#include "music/mzx.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

std::string find_ffmpeg()
{
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t at = 0;
    // The bound is inclusive so that an empty last entry is looked at too; an empty entry stands
    // for the current folder.
    while (at <= dirs.size()) {
        size_t end = dirs.find(':', at);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(at, end - at);
        std::string file = (dir.empty() ? "." : dir) + "/ffmpeg";
        if (access(file.c_str(), X_OK) == 0)
            return file;
        at = end + 1;
    }
    return "";
}

// Runs ffmpeg with `args`; with `to_stdin`, its standard input is a pipe
// returned there. The child's pid, or -1.
static pid_t spawn(const std::string &ffmpeg, const std::vector<std::string> &args, FILE **to_stdin)
{
    int fds[2] = {-1, -1};
    // The pipe has to exist before the fork so that both processes inherit its ends.
    if (to_stdin && pipe(fds) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        if (to_stdin) {
            // After the copy to standard input both original ends are closed. If the child kept
            // the write end, it would never see the end of its own input.
            dup2(fds[0], STDIN_FILENO);
            close(fds[0]);
            close(fds[1]);
        }
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(ffmpeg.c_str()));
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(ffmpeg.c_str(), argv.data());
        // _exit leaves alone the stdio buffers copied from the parent, which exit would flush a
        // second time. A failed execv therefore shows up as exit status 127 in finished_ok, not as
        // an error from spawn.
        _exit(127);
    }
    if (to_stdin) {
        // With the parent's read end closed, a write after ffmpeg has stopped fails instead of
        // filling a pipe that nobody reads.
        close(fds[0]);
        if (pid < 0) {
            close(fds[1]);
            return -1;
        }
        *to_stdin = fdopen(fds[1], "wb");
    }
    return pid;
}

// Waits for the child and reaps it. An interrupted wait is repeated, and death by a signal counts
// as failure just like a nonzero exit status.
static bool finished_ok(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

static void remove_dir(const std::string &dir)
{
    // These are the files that the two ffmpeg stages use. One that was not made yet is simply not
    // there to unlink, and rmdir needs the folder empty.
    for (const char *f : {"/pictures.mkv", "/sound.wav"})
        unlink((dir + f).c_str());
    rmdir(dir.c_str());
}

std::string video_begin(video_out &v, int w, int h, int fps)
{
    v.ffmpeg = find_ffmpeg();
    if (v.ffmpeg.empty())
        return "ffmpeg is not installed (on Debian: apt-get install ffmpeg)";
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zoot-capture-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data()))
        return std::string("cannot make a temporary folder: ") + std::strerror(errno);
    // Recorded before ffmpeg starts, so that video_abort can remove the folder if the start fails.
    v.dir = buf.data();
    // clang-format off
    v.pid = spawn(v.ffmpeg,
                  {"-hide_banner", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s",
                   std::to_string(w) + "x" + std::to_string(h), "-framerate", std::to_string(fps), "-i", "-",
                   "-c:v", "libx264", "-preset", "medium", "-crf", "16", "-pix_fmt", "yuv420p", "-fflags",
                   "+bitexact", "-flags:v", "+bitexact", "-y", v.dir + "/pictures.mkv"},
                  &v.pipe);
    // clang-format on
    if (v.pid < 0 || !v.pipe) {
        // The reason is read before the clean-up, whose system calls may change errno.
        std::string err = std::string("cannot start ffmpeg: ") + std::strerror(errno);
        video_abort(v);
        return err;
    }
    return "";
}

void video_abort(video_out &v)
{
    // Killed before the pipe is closed, because fclose flushes what is still buffered and could
    // otherwise wait for a busy encoder. Each field is reset, so a second call does nothing.
    if (v.pid > 0) {
        kill(v.pid, SIGKILL);
        finished_ok(v.pid);
        v.pid = -1;
    }
    if (v.pipe) {
        std::fclose(v.pipe);
        v.pipe = nullptr;
    }
    if (!v.dir.empty()) {
        remove_dir(v.dir);
        v.dir.clear();
    }
}

std::string video_frame(video_out &v, const uint8_t *rgb, size_t bytes)
{
    // The stream is buffered, so a stopped ffmpeg may show only some frames later, or at the
    // fclose in video_end.
    if (std::fwrite(rgb, 1, bytes, v.pipe) != bytes)
        return "ffmpeg stopped taking frames (see its message above)";
    return "";
}

std::string video_end(video_out &v, const int16_t *pcm, int64_t count, const std::string &path)
{
    // Closing the pipe is what tells ffmpeg that the pictures are complete, so it must come before
    // the wait; the other way round, each process would wait for the other. A failed flush counts
    // as lost frames.
    bool sent = std::fclose(v.pipe) == 0;
    v.pipe = nullptr;
    // Waited for even when the close failed, so that the child is reaped either way.
    bool encoded = finished_ok(v.pid);
    v.pid = -1;
    std::string err;
    if (!sent || !encoded)
        err = "ffmpeg could not encode the frames (see its message above)";
    if (err.empty()) {
        err = write_wav(v.dir + "/sound.wav", pcm, count, MZX_OUTRATE);
        if (!err.empty())
            err = "temporary sound file: " + err;
    }
    // The second run copies the encoded pictures unchanged and encodes only the sound, which had
    // to wait until the number of frames was known.
    if (err.empty()) {
        // clang-format off
        pid_t pid = spawn(v.ffmpeg,
                          {"-hide_banner", "-loglevel", "error", "-nostdin", "-i", v.dir + "/pictures.mkv", "-i",
                           v.dir + "/sound.wav", "-map", "0:v", "-map", "1:a", "-c:v", "copy", "-c:a", "aac", "-b:a",
                           "192k", "-fflags", "+bitexact", "-flags:a", "+bitexact", "-y", path},
                          nullptr);
        // clang-format on
        if (pid < 0 || !finished_ok(pid))
            err = "ffmpeg could not write the video (see its message above)";
    }
    // Reached after success and failure alike. With the folder's name cleared too, a later
    // video_abort has nothing left to remove.
    remove_dir(v.dir);
    v.dir.clear();
    return err;
}
