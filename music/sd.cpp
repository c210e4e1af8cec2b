// The driver table's storage: fourteen pointers and two texts.
#include "music/sd.h"

void (*sd_init)();
void (*sd_secondhand)();
void (*sd_start)();
void (*sd_stop)();
void (*sd_shutdown)();
int (*sd_getsample)(int, int8_t *, uint32_t, uint32_t, uint32_t, int);
void (*sd_selectchannel)(int);
void (*sd_setsample)(int);
int (*sd_setamigaperiod)(int32_t);
void (*sd_setvolume)(int);
void (*sd_setpanning)(int);
int (*sd_setoffset)(uint32_t);
void (*sd_setmainvolume)(int);
void (*sd_setactivechannels)(int);

const char *sd_errorstr; // null: no device has failed to open
const char *sd_devicename = "";
