// The audio device (mono, MZX_BUFFER-sample buffers) and the silent device used
// when the port has no audio device to open: both install the same driver
// entries.
#include "music/dsp16.h"

#include "music/mix.h"
#include "music/mzx.h"
#include "music/sd.h"

int dsp_rate = MZX_OUTRATE; // until a device is opened
port_audio_callback dsp_callback;

// The device's five table entries. Only sd_init and sd_shutdown do
// anything: output begins when the front end unpauses the device, and
// nothing calls sd_secondhand.
static void sd_dsp16_initmixer()
{
    sd_mix_init(dsp_rate);
}

static void sd_dsp16_secondhand() {}
static void sd_dsp16_start() {}
static void sd_dsp16_stop() {}

static void sd_dsp16_shutdown()
{
    port_audio_close();
}

static void install_device(void (*shutdown)())
{
    sd_init = sd_dsp16_initmixer;
    sd_secondhand = sd_dsp16_secondhand;
    sd_start = sd_dsp16_start;
    sd_stop = sd_dsp16_stop;
    sd_shutdown = shutdown;
    sd_mix_setfunctions();
}

int sd_dsp16_init(int rate, int, int)
{
    dsp_rate = rate;
    if (!port_audio_open(rate, dsp_callback)) {
        sd_errorstr = port_audio_failure;
        return 0;
    }
    install_device(sd_dsp16_shutdown);
    sd_devicename = port_audio_name;
    return 1;
}

void sd_silent_init(int rate)
{
    dsp_rate = rate;
    install_device(port_silent_stop);
    sd_devicename = "silent";
}

void sd_silent_pause(int pause_on)
{
    if (pause_on)
        port_silent_stop();
    else
        port_silent_start(dsp_rate, dsp_callback);
}
