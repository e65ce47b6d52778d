#pragma once
// A named web address, as scenes list them for link buttons.
#include <string>

struct HyperLinkDetails {
    std::string hyperlinkName;
    std::string hyperlinkURL;
};
