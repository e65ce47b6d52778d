#pragma once
// The terms-and-privacy panel, shared by the start-up scene (which asks once) and every later
// scene that offers the Privacy button to change the answer.
#include "engine/core/object.h"

#include <glm/vec2.hpp>

class UserConsentManager;

namespace content {

/// The manager and its panel, on a canvas of its own drawn over every other canvas of `scene`;
/// the panel (`ConsentCanvas/TermsPanel`) starts hidden.
UserConsentManager* buildConsent(eng::Scene& scene);
/// A "Privacy" button under `parent` that reopens the manager's panel; hidden until the manager
/// shows it. Returns the button's object, named "PrivacyButton".
eng::Object* privacyButton(UserConsentManager* manager, eng::Object* parent, glm::vec2 anchor, glm::vec2 size,
                           glm::vec2 pos);

} // namespace content
