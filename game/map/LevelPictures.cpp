#include "game/map/LevelPictures.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <system_error>

#include "game/scenes/LevelScene.h"
#include "game/world/LevelTrack.h"
#include "platform/app/Application.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/storage/DataAssets.h"
#include "platform/ui/RectTransform.h"

namespace Game {

using platform::Log;

namespace {

// Bumped when the way pictures are drawn changes, so old ones are redrawn.
constexpr std::uint64_t kPictureStyle = 2;

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::map<std::string, std::shared_ptr<platform::Texture>>& Loaded() {
    static std::map<std::string, std::shared_ptr<platform::Texture>> loaded;
    return loaded;
}

bool HashFile(const std::optional<std::filesystem::path>& path, std::uint64_t& h) {
    if (!path) return false;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return false;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
        h ^= static_cast<unsigned char>(*it);
        h *= 1099511628211ull;
    }
    return true;
}

}  // namespace

std::string LevelPictures::Fingerprint(std::string_view scene) {
    std::uint64_t h = 14695981039346656037ull ^ kPictureStyle;
    if (!HashFile(platform::DataAssets::PathOf("levels/" + std::string(scene)), h)) return {};
    // The theme colours the picture too. A level file that does not read
    // keeps the default theme; the level itself reports what is wrong with it.
    std::string theme = LevelTrack{}.theme;
    if (auto json = platform::DataAssets::LoadJson("levels/" + std::string(scene)))
        if (const platform::JsonValue* t = json->Find("theme"); t && t->IsString()) theme = t->AsString();
    HashFile(platform::DataAssets::PathOf("themes/" + theme), h);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

std::filesystem::path LevelPictures::CachePath(std::string_view scene) {
    const std::string fp = Fingerprint(scene);
    if (fp.empty()) return {};
    return platform::Application::DataPath() / kFolder / (std::string(scene) + "-" + fp + ".png");
}

bool LevelPictures::IsCached(std::string_view scene) {
    const auto path = CachePath(scene);
    std::error_code ec;
    return !path.empty() && std::filesystem::file_size(path, ec) > 0 && !ec;
}

std::shared_ptr<platform::Texture> LevelPictures::Cached(std::string_view scene) {
    const auto path = CachePath(scene);
    if (path.empty()) return nullptr;
    auto& loaded = Loaded();
    if (auto it = loaded.find(path.string()); it != loaded.end()) return it->second;
    if (!IsCached(scene)) return nullptr;
    auto texture = platform::Texture::Load(path.string());
    if (!texture) {
        // A damaged file is drawn again.
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return nullptr;
    }
    loaded[path.string()] = texture;
    return texture;
}

bool LevelPictures::Store(std::string_view scene, const std::vector<std::uint8_t>& rgba) {
    const auto path = CachePath(scene);
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!platform::WritePng(path.string(), rgba, kWidth, kHeight)) {
        Log::WarningFormat("The picture of level {0} could not be saved to {1}", scene, path.string());
        return false;
    }
    const std::string prefix = std::string(scene) + "-";
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.path() != path && name.rfind(prefix, 0) == 0 && entry.path().extension() == ".png")
            std::filesystem::remove(entry.path(), ec);
    }
    Loaded().erase(path.string());
    return true;
}

bool LevelPictures::CanDraw() {
    platform::RenderSystem* render = platform::RenderSystem::Current();
    return render && !render->DrawsNothing() && std::string_view(render->Backend().Name()) != "null";
}

std::vector<std::uint8_t> LevelPictures::Resample(const std::vector<std::uint8_t>& rgba, int width, int height,
                                                  platform::Rect from, int dw, int dh) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(dw, 0)) * std::max(dh, 0) * 4, 0);
    if (width <= 0 || height <= 0 || dw <= 0 || dh <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * height * 4)
        return out;
    const float x0 = std::clamp(from.x, 0.0f, static_cast<float>(width));
    const float y0 = std::clamp(from.y, 0.0f, static_cast<float>(height));
    const float x1 = std::clamp(from.x + from.width, x0, static_cast<float>(width));
    const float y1 = std::clamp(from.y + from.height, y0, static_cast<float>(height));
    const float sx = (x1 - x0) / dw, sy = (y1 - y0) / dh;
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            // The source pixels under this one (at least one).
            const int ax = std::clamp(static_cast<int>(std::floor(x0 + x * sx)), 0, width - 1);
            const int ay = std::clamp(static_cast<int>(std::floor(y0 + y * sy)), 0, height - 1);
            const int bx = std::clamp(static_cast<int>(std::ceil(x0 + (x + 1) * sx)), ax + 1, width);
            const int by = std::clamp(static_cast<int>(std::ceil(y0 + (y + 1) * sy)), ay + 1, height);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int v = ay; v < by; ++v)
                for (int u = ax; u < bx; ++u)
                    for (int c = 0; c < 4; ++c) sum[c] += rgba[(static_cast<std::size_t>(v) * width + u) * 4 + c];
            const unsigned n = static_cast<unsigned>((bx - ax) * (by - ay));
            for (int c = 0; c < 4; ++c)
                out[(static_cast<std::size_t>(y) * dw + x) * 4 + c] = static_cast<std::uint8_t>(sum[c] / n);
        }
    return out;
}

void LevelPictures::ForgetLoaded() { Loaded().clear(); }

// --- the studio ------------------------------------------------------------

void LevelPictureStudio::Request(const Level& level, Done done) {
    queue_.push_back({level, std::move(done)});
    ++total_;
}

void LevelPictureStudio::Start() {
    if (platform::RenderSystem* render = platform::RenderSystem::Current())
        frameSub_ = render->afterFrame.Subscribe(*this, [this] { Capture(); });
}

void LevelPictureStudio::OnDestroy() {
    if (platform::RenderSystem* render = platform::RenderSystem::Current(); render && frameSub_)
        render->afterFrame.Unsubscribe(frameSub_);
    frameSub_ = 0;
    ClearStage();
}

void LevelPictureStudio::Update() {
    if (queue_.empty()) return;
    if (!LevelPictures::CanDraw()) {
        // Headless: the slots keep their plain look.
        while (!queue_.empty()) Finish(nullptr);
        return;
    }
    if (captured_) {
        ClearStage();
        if (pixels_.empty()) {
            // The frame could not be read back: the slots keep their plain look.
            Log::Warning("Level pictures: the drawn frame cannot be read back; the map shows plain slots");
            while (!queue_.empty()) Finish(nullptr);
            return;
        }
        auto picture = platform::Texture::Create(LevelPictures::kWidth, LevelPictures::kHeight, pixels_,
                                                 "Level picture " + queue_.front().level.scene);
        LevelPictures::Store(queue_.front().level.scene, pixels_);
        Finish(std::move(picture));
        if (queue_.empty()) return;
    }
    if (stage_.empty()) BuildStage(queue_.front());
}

void LevelPictureStudio::BuildStage(const Job& job) {
    if (startedAt_ < 0) startedAt_ = WallSeconds();
    auto track = LevelTrack::Load(job.level.scene);
    if (!track) {
        Finish(nullptr);
        return;
    }
    platform::Scene scene = platform::SceneManager::GetActiveScene();
    std::set<const platform::GameObject*> before;
    for (platform::GameObject* o : scene.GetRootGameObjects()) before.insert(o);
    LevelScene::BuildView(job.level, *track);

    auto& eye = platform::GameObject::Create("Picture camera");
    // Raised over the start: the first obstacles show, not only the road.
    eye.GetTransform().SetPosition({-4.0f, 16.0f, -14.0f});
    eye.GetTransform().LookAt(platform::Vector3{0.0f, 0.0f, 70.0f});
    auto& cam = eye.AddComponent<platform::Camera>();
    cam.fieldOfView = 48.0f;
    cam.depth = 50.0f;
    cam.farClipPlane = 700.0f;
    const float w = static_cast<float>(std::max(1, platform::Screen::Width()));
    const float h = static_cast<float>(std::max(1, platform::Screen::Height()));
    if (viewArea) {
        const platform::Rect r = viewArea->ScreenRect();
        cam.rect = {r.x / w, r.y / h, r.width / w, r.height / h};
    } else {
        // A 16:9 corner, whatever the screen's shape.
        cam.rect = {0.0f, 0.0f, 0.15f * h * LevelPictures::kWidth / (LevelPictures::kHeight * w), 0.15f};
    }
    camera_ = cam;
    for (platform::GameObject* o : scene.GetRootGameObjects())
        if (!before.count(o)) stage_.emplace_back(o);
    builtAtFrame_ = -1;
    captured_ = false;
}

void LevelPictureStudio::Capture() {
    if (stage_.empty() || captured_ || !camera_) return;
    platform::RenderSystem* render = platform::RenderSystem::Current();
    if (!render) return;
    // The first frame after the build shows the place; the one that built it may not.
    if (builtAtFrame_ < 0) {
        builtAtFrame_ = render->RenderedFrames();
        return;
    }
    std::vector<std::uint8_t> frame;
    int fw = 0, fh = 0;
    if (!render->Backend().ReadPixels(frame, fw, fh)) {
        pixels_.clear();
        captured_ = true;
        return;
    }
    const platform::Rect r = camera_->PixelRect();
    pixels_ = LevelPictures::Resample(frame, fw, fh, r, LevelPictures::kWidth, LevelPictures::kHeight);
    captured_ = true;
}

void LevelPictureStudio::Stop() {
    queue_.clear();
    ClearStage();
    SetEnabled(false);
}

void LevelPictureStudio::ClearStage() {
    if (stage_.empty()) return;
    for (auto& o : stage_)
        if (o) {
            o->SetActive(false);
            platform::Object::Destroy(o.Get());
        }
    stage_.clear();
    camera_ = nullptr;
    captured_ = false;
    // The place set the sky and fog; the map has none.
    platform::RenderSettings::Reset();
}

void LevelPictureStudio::Finish(std::shared_ptr<platform::Texture> picture) {
    if (queue_.empty()) return;
    Job job = std::move(queue_.front());
    queue_.erase(queue_.begin());
    ++drawn_;
    if (job.done) job.done(picture);
    progress.Invoke(drawn_, total_);
    if (queue_.empty() && startedAt_ >= 0)
        Log::InfoFormat("Level pictures: {0} drawn in {1} ms", drawn_,
                        static_cast<long>(std::lround((WallSeconds() - startedAt_) * 1000.0)));
}

}  // namespace Game
