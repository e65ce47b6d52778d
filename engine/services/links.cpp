/*
 * Hands out the store addresses that the build compiles in as string constants, so the views need
 * no owner and stay valid for the whole run.
 */
#include "engine/services/links.h"

// The addresses come from CMakeLists.txt (build settings).
#if !defined(TANKLINE_DEVELOPER_PAGE_URL) || !defined(TANKLINE_GAME_PAGE_URL) || !defined(TANKLINE_REVIEW_URL)
#error "the store addresses are set by the build (CMakeLists.txt)"
#endif

namespace eng::links {

std::string_view developerPage() { return TANKLINE_DEVELOPER_PAGE_URL; }
std::string_view gameDetailsPage() { return TANKLINE_GAME_PAGE_URL; }
std::string_view reviewPage() { return TANKLINE_REVIEW_URL; }

} // namespace eng::links
