#pragma once
// Content files are read with storage's checked field reader; a class, not an
// alias, so headers may declare it ahead.
#include "platform/storage/JsonFields.h"

namespace Game {

class ContentReader : public platform::JsonFieldReader {
public:
    using JsonFieldReader::JsonFieldReader;
};

}  // namespace Game
