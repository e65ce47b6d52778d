#pragma once
// The gameplay scene's heads-up display: objective banners and counters, the train's speed
// read-out with its limit and overspeed warning, the pop-up line, the truck/train speed switch,
// farm-machine indicators, the vehicle-choice indicator, the cinematic border and a fade text.
// Every widget is a scene object wired by the scene; banners and counters show and hide through
// the bool parameter "Animate" of their animators.
#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/render/color.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"

#include <memory>
#include <array>
#include <string>
#include <vector>

/// One banner or counter slot.
struct Message {
    eng::Ref<eng::Image> img;
    eng::Ref<eng::Text> msg;
    eng::Ref<eng::Animator> anim; ///< "Animate" true: shown, false: hidden
    bool used = false;            ///< the slot is showing something
    int count = 0;                ///< the latest count asked for, for a write still waiting
    int totalCount = 0;
};

class vHUDController : public eng::Behaviour<vHUDController> {
public:
    // Speed read-out (the train's route units per second, shown as they are).
    eng::Ref<eng::Text> CurrentSpeed;
    eng::Ref<eng::Text> TargetSpeed;
    /// Shown beside the read-out while over the limit, so the warning does not rest on colour alone.
    eng::Ref<eng::Object> overSpeedWarning;
    eng::Color speedOkColor = eng::Color::green();
    eng::Color overSpeedColor = eng::Color::red();
    eng::Ref<eng::Object> TrainSpeed;
    eng::Ref<eng::Object> TruckSpeed;

    // Next route check: what it tests and how far ahead, with an icon of its kind. While the
    // check would fail now, the text turns to `overSpeedColor` and the warning sign shows.
    eng::Ref<eng::Object> nextCheck;
    eng::Ref<eng::Text> _nextCheckText;
    eng::Ref<eng::Image> _nextCheckIcon;
    eng::Ref<eng::Object> nextCheckWarning;
    std::vector<std::shared_ptr<eng::Sprite>> nextCheckIcons; ///< chosen by ShowNextCheck's `icon`
    eng::Color nextCheckColor = eng::Color::white();

    // Pop-up line. A text is held 2 seconds; after that the line goes in the first frame in
    // which no warning asks for it, and a turn warning goes as soon as its turn is passed.
    eng::Ref<eng::Object> PopUp;
    eng::Ref<eng::Text> _popUpText;
    bool showingPopUp = false; ///< a text was set less than 2 seconds ago; new ones are refused

    // The failure that ends the level, in red with the warning sign, from the moment it happens
    // until the result. Once it shows, no warning, check or objective is announced any more.
    eng::Ref<eng::Object> failedCheck;
    eng::Ref<eng::Text> _failedCheckText;

    /// Shown, hidden and set directly by the machines that fill or empty a tank.
    eng::Ref<eng::Slider> fillPercentage;

    // Fade text.
    eng::Ref<eng::Text> fadeText;
    float textDuration = 0.0f; ///< seconds held fully shown
    float fadeDuration = 0.0f; ///< seconds of each fade, in and out
    float durationTimer = 0.0f;
    float timer = 0.0f;
    bool fade = false; ///< a fade text is running

    std::vector<Message> banners;
    std::vector<Message> counter;
    eng::Ref<eng::Animator> cinematicsBorder;
    eng::Ref<eng::Object> changeVehicle; ///< carries the image of the chosen vehicle
    std::vector<eng::Ref<eng::Object>> vehicleSelection;
    std::vector<std::shared_ptr<eng::Sprite>> vehicleSprites;
    eng::Ref<eng::Object> machineReady;
    eng::Ref<eng::Object> machineMounted;
    eng::Ref<eng::CanvasGroup> hudOpacityGroup;

    static vHUDController* instance();

    void start() override;
    void update() override;
    /// After the frame's updates: ends a pop-up whose reason has gone.
    void lateUpdate() override;

    void SetMessage(const std::string& msg, int index);
    void ClearMessage(int index);
    void ShowCount(int id, int count, int totalCount, int index, bool show);
    void ClearAll_Count();
    void UpdateSpeed(float speed, float speedLimit);
    void UpdateLeftTurn(bool _turn);
    void UpdateRightTurn(bool _turn);
    void ShowNextCheck(const std::string& text, int icon, bool failing);
    void HideNextCheck();
    /// A turn was announced: a banner set in this same frame tells of it and ends with it.
    void TurnAnnounced();
    /// The announced turn was passed or skipped: its pop-up and banner end.
    void TurnEnded();
    void ShowFailure(const std::string& text);
    bool failureShown() const { return failureShown_; }
    void EnablePopUp(std::string _text);
    void DisablePopUp();
    void SwitchSpeed(bool value);
    void MachineReady(bool isReady);
    void MachineMounted(bool isMounted);
    void VehicleSelection_Pressed(int currentVehicle);
    void StartCinematics();
    void EndCinematics();
    void Disable_Hud();
    void Enable_Hud();
    void FadeText(std::string textToFade, float textTime, float fadeTime);
    void ShowText(std::string message);

    eng::Co SimpleDelay(float seconds);

    static void describe(eng::Ops<vHUDController>& ops);

private:
    static inline eng::Ref<vHUDController> instance_;
    int shownVehicle_ = 0; // a vehicle named before start() stays named
    uint64_t popUpAsked_ = 0;      // frame of the last EnablePopUp, accepted or held off
    uint64_t turnAnnounced_ = ~uint64_t(0); // frame of the last TurnAnnounced
    int turnBanner_ = -1;          // the banner telling of the announced turn
    bool failureShown_ = false;
    Message* slot(std::vector<Message>& list, int index, const char* what);
    eng::Co showBanner(std::size_t held, int index);
    static constexpr std::size_t kTextRoom = 128;
    std::array<std::string, 4> bannerTexts_; ///< the texts of banners on their way in
    std::size_t nextBannerText_ = 0;
    eng::Co counterSequence(int count, int totalCount, int index);
    void ClearCount(int index);
};

/// A floating damage number that removes itself.
class Hitpoint_Text : public eng::Behaviour<Hitpoint_Text> {
public:
    eng::Ref<eng::Text> hitpointText;

    void Show(int damage);
    void DelayedDisabled();

    static void describe(eng::Ops<Hitpoint_Text>& ops);
};
