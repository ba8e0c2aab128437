// Placeholder until the platform layer lands.
namespace ferro::platform { }
