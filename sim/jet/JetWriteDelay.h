// Jet's asynchronous write delay: a statement outside an explicit transaction is atomic at
// once, but its commit is deferred and made by Jet's background thread a moment later, so
// that many small writes share one commit. Deferred writes are committed before another
// connection of the process uses the same file, when the connection closes, at the end of the
// process, and by a timer at most Delay() after the first of them.
#pragma once

#include <cstdint>
#include <string>

namespace sim::jet {

class JetDatabase;

namespace writedelay {

// Jet defers by a fraction of a second; tests may lengthen the delay to watch a deferred write.
constexpr uint32_t kDefaultDelayMs = 200;
uint32_t Delay();
void SetDelay(uint32_t ms);

// Every open database registers under its file (the canonical host path) and unregisters
// before it closes.
void Register(JetDatabase* db, const std::string& fileKey);
void Unregister(JetDatabase* db);
// Commits what the other connections to db's file have deferred. Call without holding db's lock.
void FlushOthers(JetDatabase* db);
// Commits what every connection of the process has deferred (before the disk fills, say).
// Call without holding a database's lock.
void FlushAll();

}  // namespace writedelay
}  // namespace sim::jet
