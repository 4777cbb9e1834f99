/*
 * Registers the member tables, the sound service, a factory binding for each media script class,
 * and the pump polls that drive surface Videos and QuickTime movies.
 */
#include "media/media_classes.h"

#include "media/ci_cd_audio.h"
#include "media/ci_mod_player.h"
#include "media/ci_music.h"
#include "media/ci_qtime.h"
#include "media/ci_sound.h"
#include "media/ci_video.h"
#include "media/ci_voice.h"
#include "media/interpreter_sound.h"
#include "media/member_tables.h"

void RegisterMediaClasses() {
    RegisterMediaClassTables();
    RegisterSoundService();
    RegisterClassBinding(kClassSound, {&MakeScriptObject<CISound>, nullptr});
    RegisterClassBinding(kClassMusic, {&MakeScriptObject<CIMusic>, nullptr});
    RegisterClassBinding(kClassVideo, {&MakeScriptObject<CIVideo>, nullptr});
    // On each pump pass, Videos with a surface player are marked for redraw.
    RegisterPumpPoll(kPumpPollVideo, &CIVideo::UpdateAllPlaying);
    RegisterClassBinding(kClassCDAudio, {&MakeScriptObject<CICDAudio>, nullptr});
    RegisterClassBinding(kClassMODPlayer, {&MakeScriptObject<CIMODPlayer>, nullptr});
    RegisterClassBinding(kClassVoice, {&MakeScriptObject<CIVoice>, nullptr});
    RegisterClassBinding(kClassQTime, {&MakeScriptObject<CIQTime>, nullptr});
    // QuickTime movies get their processing time from the pump.
    RegisterPumpPoll(kPumpPollQuickTime, &CIQTime::TaskAllMovies);
}
