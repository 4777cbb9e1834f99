// QTime's video effects and frame editing over a layer the test plays: the
// effect table against the published effect types and atoms, how values
// become atom bytes, and the class's rules (a movie without a controller, a
// video track to work on, error 14 for a description that cannot be made,
// error 96 for a frame world that cannot be made, the chosen effect given
// back).
#include "fake_quicktime.h"
#include "graphics2d/ci_surface.h"
#include "graphics2d/surface.h"
#include "media/ci_qtime.h"
#include "media/ci_qtime_members.h"
#include "media/qtime_effects.h"
#include "media/quicktime_session.h"
#include "tests/graphics2d/loaded_interpreter.h"
#include "ui/ci_window.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

std::string CodeText(uint32_t code) { return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)}; }

std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    char two[3];
    for (uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%02X", b);
        text += two;
    }
    return text;
}

TEST(QtEffectsTest, EachEffectMemberNamesItsTypeAndParameterAtoms) {
    const struct {
        int32_t member;
        const char* expected;  // type: atoms in argument order
    } kCases[] = {
        {kQTimeBlurEffect, "blur: ksiz ksum"},
        {kQTimeColorStyleEffect, "solr: post solr solp"},
        {kQTimeColorTintEffect, "tint: fore back brig cont"},
        {kQTimeEdgeDetectionEffect, "edge: ksiz colz"},
        {kQTimeEmbossEffect, "embs: ksiz"},
        {kQTimeFilmNoiseEffect, "fmns: fade dsiz dden sdur sden hden hlen swid"},
        {kQTimeRGBBalanceEffect, "rgbb: rmul gmul bmul"},
        {kQTimeRippleEffect, "ripl: mask"},
        {kQTimeSharpenEffect, "shrp: ksiz ksum"},
        {kQTimeCloudEffect, "clou: bckc fgdc"},
        {kQTimeFireEffect, "fire: sprd decy watr rset"},
    };
    for (const auto& c : kCases) {
        const CQtEffect* effect = FindQtEffect(c.member);
        ASSERT_NE(effect, nullptr) << c.expected;
        std::string text = CodeText(effect->type) + ":";
        for (int i = 0; i < effect->count; ++i) text += " " + CodeText(effect->parameters[i].atom);
        EXPECT_EQ(text, c.expected);
    }
    EXPECT_EQ(FindQtEffect(kQTimeEffectFromDialog), nullptr);
    EXPECT_EQ(FindQtEffect(kQTimePlay), nullptr);
}

TEST(QtEffectsTest, ValuesBecomeBigEndianAtomData) {
    const struct {
        CQtParameterKind kind;
        int32_t value;
        const char* bytes;
    } kCases[] = {
        {CQtParameterKind::kKernelSize, 0, "00000001"},   {CQtParameterKind::kKernelSize, -4, "00000001"},
        {CQtParameterKind::kKernelSize, 5, "00000005"},   {CQtParameterKind::kKernelSize, 9, "00000007"},
        {CQtParameterKind::kInteger, 0x01020304, "01020304"}, {CQtParameterKind::kInteger, -2, "FFFFFFFE"},
        // A script colour has red in the low byte.
        {CQtParameterKind::kColour, 0x00336699, "999966663333"}, {CQtParameterKind::kColour, 0xFF, "FFFF00000000"},
    };
    for (const auto& c : kCases) EXPECT_EQ(Hex(EncodeQtParameter(c.kind, c.value)), c.bytes) << c.value;
    for (int32_t q : {256, 512, 768}) EXPECT_EQ(CodecQuality(q), q);
    for (int32_t q : {0, 255, 513, 1024, -512}) EXPECT_EQ(CodecQuality(q), 512) << q;
}

// A layer with one movie (a video track as told), no controller, atom
// containers that keep their atoms, and worlds in memory.
class EditingQuickTime : public qt_test::FakeQuickTime {
public:
    bool hasVideo = true;
    bool atomsRefused = false;
    bool worldRefused = false;
    bool narrowRows = false;  // the world's rows shorter than its width
    DialogOutcome dialog = kDialogConfirmed;
    int containersAlive = 0, effectTracks = 0, mediaEditsBegun = 0, mediaEditsEnded = 0;
    std::vector<std::string> log;
    std::vector<uint8_t> world;

    void* OpenMovie(const char*, void*) override { return &m_movie; }
    int32_t TimeScale(void*) override { return 600; }
    void* FindTrack(void*, uint32_t code, int32_t flags) override {
        log.push_back("find " + CodeText(code) + " " + std::to_string(flags));
        return hasVideo ? &m_track : nullptr;
    }
    int32_t TrackDuration(void*) override { return 1200; }
    void* NewTrack(void*, int32_t width, int32_t height, int32_t volume) override {
        log.push_back("new track " + std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(volume));
        return &m_track;
    }
    void* BeginMediaEdit(void*, uint32_t type, int32_t scale) override {
        ++mediaEditsBegun;
        log.push_back("media " + CodeText(type) + " " + std::to_string(scale));
        return &m_media;
    }
    bool AddCompressedFrame(void* media, void* w, int32_t width, int32_t height, uint32_t codec, int32_t quality,
                            int32_t duration) override {
        EXPECT_EQ(media, &m_media);
        EXPECT_EQ(w, &world);
        log.push_back("frame " + std::to_string(width) + "x" + std::to_string(height) + " " + CodeText(codec) + " " +
                      std::to_string(quality) + " " + std::to_string(duration) + " " + Hex(world));
        return true;
    }
    void EndMediaEdit(void*, void*) override { ++mediaEditsEnded; }
    void* NewWorld(uint32_t format, int32_t width, int32_t height, const uint32_t*) override {
        if (worldRefused) return nullptr;
        log.push_back("world " + CodeText(format));
        world.assign(size_t(width) * height * 4, 0xEE);
        m_rowBytes = width * 4;
        return &world;
    }
    void DisposeWorld(void*) override { log.push_back("dispose world"); }
    uint8_t* LockWorld(void*, int32_t* rowBytes) override {
        *rowBytes = narrowRows ? m_rowBytes - 4 : m_rowBytes;
        return world.data();
    }

    bool NewEffectTrack(void*, void* source, CQtEffectTrack* effect) override {
        EXPECT_EQ(source, &m_track);
        ++effectTracks;
        effect->track = &m_track;
        effect->media = &m_media;
        return true;
    }
    void* NewAtomContainer() override {
        if (atomsRefused) return nullptr;
        ++containersAlive;
        return new std::vector<std::pair<uint32_t, std::vector<uint8_t>>>;
    }
    void DisposeAtomContainer(void* container) override {
        --containersAlive;
        delete Atoms(container);
    }
    bool InsertAtom(void* container, uint32_t type, const uint8_t* data, int32_t size) override {
        Atoms(container)->push_back({type, std::vector<uint8_t>(data, data + size)});
        return true;
    }
    uint32_t AtomCode(void* container, uint32_t type) override {
        for (const auto& atom : *Atoms(container))
            if (atom.first == type && atom.second.size() == 4)
                return uint32_t(atom.second[0]) << 24 | uint32_t(atom.second[1]) << 16 | atom.second[2] << 8 |
                       atom.second[3];
        return 0;
    }
    bool AddEffectSample(const CQtEffectTrack&, void* description, int32_t quality) override {
        std::string text = "effect " + std::to_string(quality);
        for (const auto& atom : *Atoms(description)) text += " " + CodeText(atom.first) + "=" + Hex(atom.second);
        log.push_back(text);
        return true;
    }
    DialogOutcome RunEffectDialog(void* parameters) override {
        if (dialog == kDialogConfirmed) InsertAtom(parameters, QtCode("what"), reinterpret_cast<const uint8_t*>("fire"), 4);
        return dialog;
    }

private:
    static std::vector<std::pair<uint32_t, std::vector<uint8_t>>>* Atoms(void* container) {
        return static_cast<std::vector<std::pair<uint32_t, std::vector<uint8_t>>>*>(container);
    }
    int m_movie = 0, m_track = 0, m_media = 0;
    int32_t m_rowBytes = 0;
};

class QTimeEditingTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        ASSERT_EQ(RegisterMainWindowClass(), 1);
        m_window = New(kClassWindow, {400, 300, "movies"});
        ASSERT_NE(m_window, nullptr);
        m_q = New(kClassQTime, {m_window});
        ASSERT_NE(m_q, nullptr);
    }
    void TearDown() override {
        LoadedInterpreterTest::TearDown();
        EXPECT_EQ(m_qt.containersAlive, 0);
    }
    std::string TakeLog() {
        std::string text;
        for (const std::string& line : m_qt.log) text += (text.empty() ? "" : "; ") + line;
        m_qt.log.clear();
        return text;
    }

    EditingQuickTime m_qt;
    CIBaseClassImpl* m_window = nullptr;
    CIBaseClassImpl* m_q = nullptr;
};

TEST_F(QTimeEditingTest, EffectsWorkOnTheMoviesVideoTrackIntoATrackOfTheirOwn) {
    EXPECT_EQ(Int(m_q, kQTimeBlurEffect), 0);  // no movie
    ASSERT_EQ(Int(m_q, kQTimeOpenFile, {"movie.mov"}), 1);
    m_qt.hasVideo = false;
    TakeLog();
    EXPECT_EQ(Int(m_q, kQTimeEmbossEffect, {512, 3}), 0);
    EXPECT_EQ(TakeLog(), "find vide 5");
    m_qt.hasVideo = true;
    // Quality, then the effect's own arguments; omitted ones are 0.
    EXPECT_EQ(Int(m_q, kQTimeBlurEffect, {768, 0, 2}), 1);
    EXPECT_EQ(Int(m_q, kQTimeColorTintEffect, {100, 0x0000FF, 0xFF0000, -1}), 1);
    EXPECT_EQ(TakeLog(),
              "find vide 5; effect 768 what=626C7572 src =73726341 ksiz=00000001 ksum=00000002; find vide 5; "
              "effect 512 what=74696E74 src =73726341 fore=FFFF00000000 back=00000000FFFF brig=FFFFFFFF "
              "cont=00000000");
    EXPECT_EQ(m_qt.effectTracks, 2);
    // A description the layer cannot make: error 14, and no track was made.
    m_qt.atomsRefused = true;
    EXPECT_EQ(ErrorOf(m_q, kQTimeFireEffect, {512}), kErrorBadArgument);
    EXPECT_EQ(m_qt.effectTracks, 2);
}

TEST_F(QTimeEditingTest, TheChosenEffectIsAddedOnceAndGivenBack) {
    // Chosen with no movie open, given back at release all the same.
    CIBaseClassImpl* other = New(kClassQTime, {m_window});
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Int(other, kQTimeChooseEffectDialog), 1);
    EXPECT_EQ(m_qt.containersAlive, 1);
    DeleteScriptObject(&m_interp, other);
    EXPECT_EQ(m_qt.containersAlive, 0);
    ASSERT_EQ(Int(m_q, kQTimeOpenFile, {"movie.mov"}), 1);
    EXPECT_EQ(Int(m_q, kQTimeEffectFromDialog, {512}), 0);  // nothing chosen
    m_qt.dialog = COsQuickTime::kDialogCancelled;
    EXPECT_EQ(Int(m_q, kQTimeChooseEffectDialog), 0);
    m_qt.dialog = COsQuickTime::kNoEffectList;
    EXPECT_EQ(Int(m_q, kQTimeChooseEffectDialog), 0);
    EXPECT_EQ(m_qt.containersAlive, 1);  // the last one chosen, empty
    m_qt.dialog = COsQuickTime::kDialogConfirmed;
    EXPECT_EQ(Int(m_q, kQTimeChooseEffectDialog), 1);
    EXPECT_EQ(m_qt.containersAlive, 1);
    TakeLog();
    EXPECT_EQ(Int(m_q, kQTimeEffectFromDialog, {256, 7}), 1);
    EXPECT_EQ(TakeLog(), "find vide 5; effect 256 what=66697265 src =73726341");
    EXPECT_EQ(m_qt.containersAlive, 0);
    EXPECT_EQ(Int(m_q, kQTimeEffectFromDialog, {256}), 0);  // given back: once only
    // A chosen effect with no type cannot be described: error 14.
    m_qt.dialog = COsQuickTime::kDialogCancelled;
    Call(m_q, kQTimeChooseEffectDialog);
    EXPECT_EQ(ErrorOf(m_q, kQTimeEffectFromDialog), kErrorBadArgument);
    // What is still chosen goes with the object (checked at tear-down).
    m_qt.dialog = COsQuickTime::kDialogConfirmed;
    EXPECT_EQ(Int(m_q, kQTimeChooseEffectDialog), 1);
}

TEST_F(QTimeEditingTest, SurfacesBecomeFramesOfAVideoMedia) {
    auto* surface = static_cast<CISurface*>(New(kClassSurface, {3, 2, 16}));
    ASSERT_NE(surface, nullptr);
    CSurface* picture = surface->GetPicture();
    ASSERT_NE(picture, nullptr);
    // Colours with red in the low byte, kept at 16 bits as 5-6-5 (the
    // surface reads them back with the low bits clear).
    picture->FillRect(0, 0, 3, 2, 0x00FF00);
    picture->FillRect(0, 0, 1, 1, 0x0000FF);
    picture->FillRect(2, 1, 1, 1, 0x840000);
    picture->SetClipRect(0, 0, 1, 1);  // a frame takes every pixel, whatever the clip
    EXPECT_EQ(Int(m_q, kQTimeAppendVideoFrame, {surface}), 0);  // no movie: ignored
    EXPECT_EQ(TakeLog(), "");
    ASSERT_EQ(Int(m_q, kQTimeOpenFile, {"movie.mov"}), 1);
    for (const CallArg& bad : {CallArg(5), CallArg(m_window), CallArg::Omitted()})
        EXPECT_EQ(ErrorOf(m_q, kQTimeAppendVideoFrame, {bad}), kErrorBadArgument);
    m_qt.hasVideo = false;
    TakeLog();
    Call(m_q, kQTimeAppendVideoFrame, {surface, 500, QtCode("cvid"), 768});
    // Later frames go to the same media; an omitted duration is the track's
    // (1200 at the movie's 600, so 1200 in the media's 600 too), a quality
    // out of the three is 512.
    Call(m_q, kQTimeAppendVideoFrame, {surface, CallArg::Omitted(), CallArg::Omitted(), 300});
    EXPECT_EQ(TakeLog(),
              "find vsnd 6; new track 3x2 0; media vide 600; world ARGB; "
              "frame 3x2 cvid 768 300 FFF80000FF00FC00FF00FC00FF00FC00FF00FC00FF000080; dispose world; "
              "world ARGB; frame 3x2 rle  512 1200 FFF80000FF00FC00FF00FC00FF00FC00FF00FC00FF000080; dispose world");
    EXPECT_EQ(m_qt.mediaEditsBegun, 1);
    Call(m_q, kQTimeEndVideoEdit);
    Call(m_q, kQTimeEndVideoEdit);  // nothing left to end
    EXPECT_EQ(m_qt.mediaEditsEnded, 1);
    // The next frame begins a new media, in the movie's own video track.
    m_qt.hasVideo = true;
    Call(m_q, kQTimeAppendVideoFrame, {surface, 10});
    EXPECT_EQ(m_qt.mediaEditsBegun, 2);
    EXPECT_EQ(TakeLog().rfind("find vsnd 6; media vide 600; world ARGB; frame 3x2 rle  512 6 ", 0), 0u);
    m_qt.worldRefused = true;
    EXPECT_EQ(ErrorOf(m_q, kQTimeAppendVideoFrame, {surface, 100}), kErrorOffscreenWorld);
    // A world whose rows cannot hold the surface's is refused, not overrun.
    m_qt.worldRefused = false;
    m_qt.narrowRows = true;
    TakeLog();
    EXPECT_EQ(ErrorOf(m_q, kQTimeAppendVideoFrame, {surface, 100}), kErrorOffscreenWorld);
    EXPECT_EQ(TakeLog(), "world ARGB; dispose world");
    // Closing the movie forgets the media it owned.
    Call(m_q, kQTimeClose);
    Call(m_q, kQTimeEndVideoEdit);
    EXPECT_EQ(m_qt.mediaEditsEnded, 1);
}

}  // namespace
