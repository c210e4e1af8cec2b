// Video with sound through ffmpeg: raw frames are piped into one ffmpeg run
// that encodes them, then a second run adds the soundtrack.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>

// ffmpeg's path on PATH, or "" when it is not installed.
std::string find_ffmpeg();

struct video_out {
    std::string ffmpeg, dir; // the program and a temporary folder
    pid_t pid = -1;
    FILE *pipe = nullptr;
};

// Starts encoding frames of w x h RGB pixels at `fps`; "" or the reason.
std::string video_begin(video_out &v, int w, int h, int fps);
// Sends one frame; "" or the reason (ffmpeg stopped).
std::string video_frame(video_out &v, const uint8_t *rgb, size_t bytes);
// Finishes the pictures, adds the 16-bit mono 44100 Hz soundtrack and writes
// `path`; removes the temporary files either way. "" or the reason.
std::string video_end(video_out &v, const int16_t *pcm, int64_t count, const std::string &path);
// Stops an encoding that video_end will not finish (ffmpeg is killed) and
// removes the temporary files; does nothing when none is under way.
void video_abort(video_out &v);
