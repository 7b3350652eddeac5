// The host's commands of the private space and the Touch ID lock: the text messages the embedded
// emulator sent, and the finger on the sensor.
#pragma once

#include "app/host.h"

namespace host {

// "sms NUMBER [type]": the last code the embedded emulator texted to the number; with "type" it is
// also typed into the field being edited.
Command smsCommand();
// "finger": whether the lock screen shows and a prompt is open;
// "finger ok|cancel|fallback|system|fail": answers the open fingerprint prompt;
// "finger enrolled yes|no": adds or removes the device's fingerprints;
// "finger lockout yes|no": locks the sensor out after failed fingers, or frees it;
// "finger lock on|off": the signed-in user's lock (the switch of the account screen).
Command fingerCommand();
// "accountsecurity": pushes the account and security screen on the main navigation.
Command accountSecurityCommand();

}  // namespace host
