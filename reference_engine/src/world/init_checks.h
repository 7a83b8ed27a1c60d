// The steps of a world client's init(0) that can refuse it, beyond reading the settings
// (engine_config_from()): init and halvo_ref_check_settings() both call them, so what halvo-info
// judges is what init judges.
#pragma once

#include <memory>
#include <string>

#include "render/source_stage.h"
#include "settings/engine_config.h"

namespace halvo_ref {

// The stage that hears the sources in `config`'s render mode: a stereo panner, or the
// ambisonic encoder with the decoder of config.hrtf_path (the SOFA set read and the decoder
// designed, or shared with a client that has). False, with the reason init logs after
// "init: " (e.g. "HRTF file /etc/passwd: ..."), if it cannot be built.
bool make_source_stage(const EngineConfig& config, std::unique_ptr<SourceStage>* stage,
                       std::string* reason);

}  // namespace halvo_ref
