// Dumps of requests and answers, made only when the user's "log" setting is on.
#pragma once

namespace ferro::host {

// The cached log setting: read through CCheckerReg::GetLogFlag on the first call of a run. 1 on, 0 off.
int IsLogEnabled();
// Forgets the cached setting (the end of a run); the next IsLogEnabled reads it again.
void ReleaseLogFlag();

// When the log setting is on, writes the text up to its first zero byte to a new file "ZMF??????" in the
// temporary folder, readable and writable by the user alone (mode 0600). The host never deletes dumps.
void LogDump(const char* text);

}  // namespace ferro::host
