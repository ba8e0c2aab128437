// The agent's steps, apart from its main so that they can be read on their own.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>

namespace ferro::dravik {

enum class AgentResult {
  stored,        // a new identifier was stored
  alreadyKnown,  // an identifier was stored already; it is kept
  badRequest,    // the request file is missing or not a request of the host
  storeFailed,   // the settings could not be written
};

// Whether the 128 bytes are a request of the host: the product name "Ferrolint" and the number 1.
bool isHostRequest(const std::string& bytes);

// A new client identifier: two decimal numbers joined by "." (a random number and the time in seconds).
std::string newClientId();

// Reads the request (at most 128 bytes are accepted) and stores an identifier unless one exists.
AgentResult runAgent(const std::filesystem::path& requestPath);

// Why the identifier could not be stored, after runAgent answered storeFailed: the store's lock kept by another
// process, the write's failure; empty otherwise.
std::string lastStoreProblem();

}  // namespace ferro::dravik
