#pragma once
// How the modem hands over and takes messages: as text (AT+CMGF=1, the
// default) or as PDUs (AT+CMGF=0), for modems that refuse text mode. The
// connect sequence finds it; the passes and the sender are given it.
enum class SmsMode { kText, kPdu };
