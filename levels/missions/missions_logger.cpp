/*
 * Puts the missions' marker before each message and passes it to the engine log; the three methods
 * differ only in the severity they choose.
 */
#include "levels/missions/missions_logger.h"

#include <string>

#include "platform/engine/log.h"

namespace levels {

namespace {
std::string Marked(std::string_view message) {
    return "#MISSIONS# " + std::string(message);
}
}  // namespace

void MissionsLogger::Log(std::string_view message) {
    engine::Log::Info(Marked(message));
}
void MissionsLogger::LogWarning(std::string_view message) {
    engine::Log::Warning(Marked(message));
}
void MissionsLogger::LogError(std::string_view message) {
    engine::Log::Error(Marked(message));
}

}  // namespace levels
