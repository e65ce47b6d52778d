// A sound played through a real OpenAL device reaches its output. OpenAL Soft's "wave"
// backend stands in for a sound card and writes the mix to a WAV file. OpenAL reads its
// driver list once per process, so the playing runs in a fresh copy of this test binary.
#include "engine/audio/device.h"
#include "engine/audio/wav.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kChildVar = "TANKLINE_WAVE_TEST_CHILD";
constexpr float kHz = 440.0f;

// The child's part: play a 0.3 s tone on the default device and keep the frame loop
// going until it has ended, so the writer has mixed all of it.
void playIntoDefaultDevice() {
    eng::AudioDevice dev(eng::AudioOutputKind::OpenAL);
    if (dev.outputName().find("Wave") == std::string::npos) return; // no wave writer: no file
    std::vector<float> s(44100 * 3 / 10);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * kHz * static_cast<float>(i) / 44100.0f);
    const auto id = dev.play(eng::AudioClip::create("tone", std::move(s), 1, 44100), {});
    const auto dt = std::chrono::milliseconds(10);
    for (int frame = 0; frame < 300 && dev.isPlaying(id); ++frame) {
        std::this_thread::sleep_for(dt);
        dev.advance(0.01);
        dev.flush();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the device's own latency
}

int runChild(const std::string& conf) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        if (kv.starts_with("ALSOFT_DRIVERS=") || kv.starts_with("ALSOFT_CONF=") || kv.starts_with(kChildVar))
            continue;
        env.push_back(kv);
    }
    env.push_back("ALSOFT_DRIVERS=wave");
    env.push_back("ALSOFT_CONF=" + conf);
    env.push_back(std::string(kChildVar) + "=1");
    std::vector<char*> envp;
    for (auto& kv : env)
        envp.push_back(kv.data());
    envp.push_back(nullptr);

    std::string self = "/proc/self/exe";
    std::string filter =
        "--gtest_filter=" + std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) +
        "." + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    char* argv[] = {self.data(), filter.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(AudioWaveOutput, PlayedToneReachesTheFile) {
    if (std::getenv(kChildVar)) {
        playIntoDefaultDevice();
        return;
    }
    const auto dir = std::filesystem::temp_directory_path() / ("tankline_wave_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto wav = dir / "mix.wav";
    const auto conf = dir / "alsoft.conf";
    std::ofstream(conf) << "[wave]\nfile=" << wav.string() << "\n";

    ASSERT_EQ(runChild(conf.string()), 0);
    if (!std::filesystem::exists(wav) || std::filesystem::file_size(wav) <= 44) {
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "OpenAL could not open its wave-file device";
    }
    std::string error;
    const auto data = eng::readWav(wav.string(), &error);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(data) << error;
    ASSERT_GE(data->channels, 1);

    // Mono of the mix, then the loud part: the tone itself.
    std::vector<float> mono(static_cast<size_t>(data->frames()));
    for (size_t f = 0; f < mono.size(); ++f)
        mono[f] = data->samples[f * static_cast<size_t>(data->channels)];
    const auto levels = eng::measureLevels(mono, 0.01f);
    EXPECT_GT(levels.peak, 0.1f);
    const double loudSeconds = static_cast<double>(levels.nonSilentSamples) / data->sampleRate;
    EXPECT_GT(loudSeconds, 0.2); // most of the 0.3 s tone (its zero crossings are quiet)

    // It is the tone that was played: count rising zero crossings where the signal is loud.
    int crossings = 0, loudFrames = 0;
    for (size_t i = 1; i < mono.size(); ++i) {
        if (std::fabs(mono[i]) > 0.005f || std::fabs(mono[i - 1]) > 0.005f) {
            ++loudFrames;
            if (mono[i - 1] < 0.0f && mono[i] >= 0.0f) ++crossings;
        }
    }
    ASSERT_GT(loudFrames, 0);
    const double hz = crossings / (static_cast<double>(loudFrames) / data->sampleRate);
    EXPECT_NEAR(hz, kHz, 30.0);
}
