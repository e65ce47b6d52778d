/*
 * Picks the builder by exact, case-sensitive name and hands the effect back switched off, or null
 * when no name matches.
 */
#include "content/weather/weather_effect.h"

#include "content/weather/rain.h"
#include "content/weather/snow.h"

namespace content {

eng::Object* buildWeatherEffect(eng::Object* carrier, std::string_view weather) {
    eng::Object* effect = weather == "rain" ? buildRain(carrier) : weather == "snow" ? buildSnow(carrier) : nullptr;
    if (effect) effect->setActive(false); // WeatherChange decides
    return effect;
}

} // namespace content
