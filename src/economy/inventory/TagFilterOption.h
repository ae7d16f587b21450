#pragma once

#include <string>

namespace economy {

// One filter chip: the tag or category key it stands for and the text it shows.
struct TagFilterOption {
    std::string filterValue;
    std::string displayLabel;
};

} // namespace economy
