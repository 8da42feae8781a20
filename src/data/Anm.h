// The animation player: a 320 by 200, 256-colour large-page film held whole
// in memory, one decoded picture mirrored into a texture the current
// renderer draws. It has no clock; its owner steps or seeks it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "data/Texture.h"

class GroupFile;
class Art;

class ANMFile {
public:
    static constexpr int kWidth = 320, kHeight = 200, kFramePixels = kWidth * kHeight;
    static constexpr int kTextureWidth = 512, kTextureHeight = 256;
    static constexpr int kPages = 256;
    static constexpr size_t kHeaderBytes = 128;
    static constexpr size_t kPaletteOffset = 256;
    static constexpr size_t kPageTableOffset = 1280;
    static constexpr size_t kFirstPageOffset = 2816;
    static constexpr size_t kPageBytes = 65536;

    // One large-page table entry (and the first six bytes of a page).
    struct PageHeader {
        uint16_t baseRecord = 0;
        uint16_t recordCount = 0;
        uint16_t byteCount = 0;  // not used
    };

    // Loads the entry and shows frame 0. Throws MessageError "Animation file
    // does not exist" when the archive has no such entry. A damaged film
    // still constructs: what cannot be decoded is left out, with one console
    // line naming the film.
    ANMFile(GroupFile* archive, const char* entryName, Art* art);
    // The same from a film already in memory (tools, fuzzing).
    ANMFile(const uint8_t* data, size_t size, const char* name, Art* art);
    ~ANMFile();
    ANMFile(const ANMFile&) = delete;
    ANMFile& operator=(const ANMFile&) = delete;

    // Shows the next frame: 1, or 0 past the last shown frame (the picture
    // stays, currentFrame keeps the new value).
    int NextFrame();
    // Shows frame n: 1, or 0 when n is past the last shown frame.
    int SeekFrame(int n);
    void ReleaseDeviceTexture();
    void RecreateDeviceTexture();

    // Frames 0 to FrameCount() - 1 are shown (the last record never is).
    int64_t FrameCount() const;
    uint16_t PageCount() const;   // nLps as the header gives it, at most 256 used
    uint32_t RecordCount() const;
    const std::string& Name() const { return name_; }
    // Bytes of the entry held in fileData.
    size_t FileSize() const { return fileSize_; }
    // Frames rejected as damaged so far.
    int DamagedFrames() const { return damagedFrames_; }

    // Fields in the player's order.
    std::unique_ptr<Texture> texture;
    Art* art = nullptr;
    uint16_t colours[256] = {};
    std::unique_ptr<uint8_t[]> fileData;
    uint8_t header[kHeaderBytes] = {};
    PageHeader pageTable[kPages] = {};
    size_t recordTable = 0;      // offset in fileData of the current page's record sizes
    uint16_t currentFrame = 0;
    PageHeader pageHeader;
    uint16_t currentPage = 0xFFFF;
    std::unique_ptr<uint8_t[]> frame;        // kFramePixels palette indices, row by row
    std::unique_ptr<uint8_t[]> indexPixels;  // the frame in texture rows of 512
    int32_t paletteSlot = 0;

private:
    // Construction once fileData holds fileSize_ bytes.
    void Load();
    // Applies frame f's record to frame; the texture arrays follow when
    // upload is set (and the device copy too). A frame whose record cannot
    // be read whole is rejected and leaves the picture as it was.
    void Decode(uint32_t f, bool upload);
    bool ApplyRecord(uint32_t f);
    void CopyToTexture();
    void ReportDamage(const char* what);
    bool Reject(const char* what, uint32_t f);  // counts the frame, reports, false

    std::string name_;
    size_t fileSize_ = 0;
    int damagedFrames_ = 0;
    bool textureBehind_ = true;  // the picture changed since the texture arrays were written
    bool reported_ = false;
};

// The run / skip / dump delta scheme of the format applied to a picture of
// pictureSize bytes. Reads only data[0, size) and writes only inside the
// picture; with picture null it only checks. The data end with the end
// operation or with their last byte. False, with nothing written, when an
// operation runs past their end or would write past the picture.
bool ApplyAnmDelta(const uint8_t* data, size_t size, uint8_t* picture, size_t pictureSize);
