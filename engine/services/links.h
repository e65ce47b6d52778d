#pragma once
// The store addresses the game links to. They are build settings: set them when configuring
// (cmake -DTANKLINE_DEVELOPER_PAGE_URL=... and so on), not here.
#include <string_view>

namespace eng::links {

/// The maker's developer page ("more games").
std::string_view developerPage();
/// This game's details page in the store ("rate us").
std::string_view gameDetailsPage();
/// Where a review of this game is written.
std::string_view reviewPage();

} // namespace eng::links
