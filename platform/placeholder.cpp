namespace ferro::platform { int placeholder() { return 1; } }
