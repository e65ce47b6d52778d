#pragma once
// A data asset the scenes fill; nothing in the game's code reads it.

/// Playback speeds of a character's animations.
struct Zombie_AnimationSpeed {
    float idle = 1.0f;
    float walk = 1.0f;
    float follow = 1.0f;
    float attack = 1.0f;
    float getHit = 1.0f;
    float shout = 1.0f;
    float death = 1.0f;
    float eat = 1.0f;
};
