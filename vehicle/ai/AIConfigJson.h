#pragma once
// The computer drivers' settings read from a content file: "Driving" holds
// the BaseAIConfig fields, "Racing" the RaceAIConfig fields, each under its
// own name. Absent fields keep their defaults; a value out of range, of the
// wrong type or under an unknown name is an error naming the field.
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/Json.h"
#include "platform/storage/JsonFields.h"
#include "vehicle/ai/AIConfig.h"

namespace Velk {

void ReadBaseAIConfig(platform::JsonFieldReader& r, const platform::JsonValue& obj, const std::string& path,
                      BaseAIConfig& out);
void ReadRaceAIConfig(platform::JsonFieldReader& r, const platform::JsonValue& obj, const std::string& path,
                      RaceAIConfig& out);

// Every key of `obj` not in `known` is an error ("is not a known field").
void RefuseUnknownFields(platform::JsonFieldReader& r, const platform::JsonValue& obj, const std::string& path,
                         const std::vector<std::string_view>& known);

}  // namespace Velk
