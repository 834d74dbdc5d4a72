// The login dialog as the tool opens it: icon, background, centred.
#pragma once

class FingerprinterToolDialog;

// A new login dialog, deleted when closed, with the tool's icon and
// background, in the middle of the desktop (not yet shown).
FingerprinterToolDialog* make_login_window();
