#pragma once
// The call-progress-analysis parameter block of the telephony boards' voice
// library (dx_cap), as queues hold it for their predictive dialling. No board
// library stands behind it: the block is carried, stored and sent on, never
// handed to a driver. Field order and widths follow the published layout.
#include "platform/wintypes.h"

struct dx_cap {
    WORD ca_nbrdna = 0;
    WORD ca_stdely = 0;
    WORD ca_cnosig = 0;
    WORD ca_lcdly = 0;
    WORD ca_lcdly1 = 0;
    WORD ca_hedge = 0;
    WORD ca_cnosil = 0;
    WORD ca_lo1tola = 0;
    WORD ca_lo1tolb = 0;
    WORD ca_lo2tola = 0;
    WORD ca_lo2tolb = 0;
    WORD ca_hi1tola = 0;
    WORD ca_hi1tolb = 0;
    WORD ca_lo1bmax = 0;
    WORD ca_lo2bmax = 0;
    WORD ca_hi1bmax = 0;
    BYTE ca_nsbusy = 0;
    BYTE ca_logltch = 0;
    BYTE ca_higltch = 0;
    BYTE ca_lo1rmax = 0;
    BYTE ca_lo2rmin = 0;
    BYTE ca_intflg = 0;
    BYTE ca_intfltr = 0;
    BYTE rfu1 = 0;
    WORD rfu2 = 0;
    WORD rfu3 = 0;
    WORD rfu4 = 0;
    WORD ca_hisiz = 0;
    WORD ca_alowmax = 0;
    WORD ca_blowmax = 0;
    BYTE ca_nbrbeg = 0;
    BYTE ca_hi1ceil = 0;
    BYTE ca_lo1ceil = 0;
    BYTE ca_lowerfrq = 0;
    BYTE ca_upperfrq = 0;
    BYTE ca_timefrq = 0;
    BYTE ca_rejctfrq = 0;
    BYTE ca_maxansr = 0;
    WORD ca_ansrdgl = 0;
    WORD ca_mxtimefrq = 0;
    WORD ca_lower2frq = 0;
    WORD ca_upper2frq = 0;
    WORD ca_time2frq = 0;
    WORD ca_mxtime2frq = 0;
    WORD ca_lower3frq = 0;
    WORD ca_upper3frq = 0;
    WORD ca_time3frq = 0;
    WORD ca_mxtime3frq = 0;
    WORD ca_dtn_pres = 0;
    WORD ca_dtn_npres = 0;
    WORD ca_dtn_deboff = 0;
    WORD ca_pamd_failtime = 0;
    WORD ca_pamd_minring = 0;
    BYTE ca_pamd_spdval = 0;
    BYTE ca_pamd_qtemp = 0;
    WORD ca_noanswer = 0;
    WORD ca_maxintering = 0;
};
