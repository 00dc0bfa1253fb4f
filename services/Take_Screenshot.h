#pragma once
// The player's photos: F12 (UtilityKeys) or a camera button that calls takePhoto() saves the next
// frame drawn as a PNG in "Screenshots/" of the data folder (where a camera shows the world,
// without the menus and overlays over it), shows a short confirmation and counts the photo
// achievements. Files are numbered; the
// next number is kept in the preferences ("ScreenshotIndex") and a file already there is
// never overwritten.
//
// In development mode (`controlable`, with --dev) W/S move the camera forward and back (four
// times as fast with left Shift), A/D left and right, and L takes a photo as F12 does.
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Canvas;
}

class Take_Screenshot : public engine::Behaviour {
public:
    static constexpr const char* kIndexKey = "ScreenshotIndex";
    static constexpr const char* kFolder = "Screenshots";

    bool controlable = false;
    float moveSpeed = 1;
    int resolution = 1;  // the capture's size, in times the window's
    std::string imageName = "Screenshot_";
    std::string customPath;  // the folder, ending in '/'
    bool resetIndex = false;
    int index = 1;

    // Made on first use on an object kept across scenes, saving into the data folder.
    static Take_Screenshot* GetInstance();

    Take_Screenshot();
    void awake() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;

    // A photo of the next frame drawn.
    void takePhoto();
    int photosTaken() const { return photosTaken_; }
    const std::string& lastPhoto() const { return lastPhoto_; }

private:
    std::string nextFile();
    void storeIndex();
    void moveCamera();
    void finishPhoto();

    bool pending_ = false;
    bool capturing_ = false;  // the frame being drawn is the photo
    std::string capturePath_;
    std::vector<engine::Ref<engine::Canvas>> hidden_;
    int photosTaken_ = 0;
    std::string lastPhoto_;
};
