-- One export of a session holding the installed plug-in behind a noise
-- source (the calling script's "Solmerion Test Noise") on a stereo track, run by Ardour's headless Lua session
-- tool (ardour7-lua) with the "None (Dummy)" backend:
--   ardour7-lua tools/ardour-export.lua make <folder> <name> <VST3|LXVST> <plug-in name>
--   ardour7-lua tools/ardour-export.lua first <folder> <name> <VST3|LXVST> <plug-in name> <preset> <out>
--   ardour7-lua tools/ardour-export.lua edit|again <folder> <name> <preset> <out>
-- "make" creates and saves the session; "first" creates it and goes on as
-- "edit" does in that same process; "edit" opens it, makes the static
-- edits with the transport stopped (Depth 0.5, Height 0, In 0.5, and Width
-- 0.9 and D Mode 1 before their automation), writes automation on Width and
-- D Mode, lets the engine run a while, exports the first four seconds in
-- that process, and saves the session; "again" opens the saved session in a
-- new process and exports the same span. Each step prints the plug-in's
-- values as Ardour holds them. <preset> is the ID of an export
-- preset (the calling script writes one of 32-bit float WAV).
local mode = arg[1]
assert (mode == "make" or mode == "first" or mode == "edit" or mode == "again",
        "usage: ardour-export.lua make|first|edit|again ...")
local folder, name = arg[2], arg[3]
local kind, plugin, preset, out
if mode == "make" then
  kind, plugin = arg[4], arg[5]
  assert (folder and name and kind and plugin, "missing arguments")
elseif mode == "first" then
  kind, plugin, preset, out = arg[4], arg[5], arg[6], arg[7]
  assert (folder and name and kind and plugin and preset and out, "missing arguments")
else
  preset, out = arg[4], arg[5]
  assert (folder and name and preset and out, "missing arguments")
end
local span = 4 * 48000

assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "no dummy backend")
AudioEngine:start (false)

local function parameter (proc, label)
  local module = proc:to_insert ():plugin (0)
  local labels = {}
  for i = 0, module:parameter_count () - 1 do
    local l = module:parameter_label (i)
    if l == label or l:sub (1, #label + 2) == label .. " (" then return i end
    labels[#labels + 1] = module:parameter_label (i)
  end
  error ("no parameter " .. label .. " among " .. table.concat (labels, ", "))
end

-- The plug-in's values the caller sees in the log.
local function report (proc, when)
  local values = {}
  for _, label in ipairs ({ "Width", "Depth", "Height", "D Mode", "In" }) do
    values[#values + 1] = string.format ("%s %g", label, ARDOUR.LuaAPI.get_processor_param (proc, parameter (proc, label), true))
  end
  print ("ardour-export: " .. when .. ": " .. table.concat (values, ", "))
end

local function export ()
  local e = Session:simple_export ()
  e:set_folder (ARDOUR.LuaAPI.build_filename (folder, "export"))
  e:set_name (out)
  e:set_range (0, span)
  assert (e:set_preset (preset), "no export preset " .. preset)
  assert (e:run_export (), "the export failed")
end

local proc
if mode == "make" or mode == "first" then
  local types = { VST3 = ARDOUR.PluginType.VST3, LXVST = ARDOUR.PluginType.LXVST }
  assert (types[kind], "unknown plug-in type " .. kind)
  assert (create_session (folder, name, 48000), "cannot create the session in " .. folder)
  local tracks = Session:new_audio_track (2, 2, nil, 1, "Solmerion", ARDOUR.PresentationInfo.max_order,
                                           ARDOUR.TrackMode.Normal, true)
  local track = tracks:front ()
  local noise = ARDOUR.LuaAPI.new_luaproc (Session, "Solmerion Test Noise")
  assert (not noise:isnil (), "no noise source")
  assert (track:add_processor_by_index (noise, 0, nil, true) == 0, "the track refused the noise source")
  proc = ARDOUR.LuaAPI.new_plugin (Session, plugin, types[kind], "")
  assert (not proc:isnil (), "Ardour found no " .. kind .. " plug-in named " .. plugin)
  assert (track:add_processor_by_index (proc, 1, nil, true) == 0, "the track refused the plug-in")
  if mode == "make" then Session:save_state ("", false, false, false, false, false) end
elseif mode == "edit" then
  assert (load_session (folder, name), "cannot open the session in " .. folder)
  proc = Session:get_remote_nth_route (0):nth_plugin (1)
  assert (not proc:isnil (), "no plug-in on the track")
end
if mode == "first" or mode == "edit" then
  report (proc, "opened")
  -- The static edits, made while the transport is stopped: of parameters
  -- the automation leaves alone, and of the two it then plays (whose
  -- controller values the host sets again as it plays them).
  local edits = { { "Depth", 0.5 }, { "Height", 0.0 }, { "In", 0.5 }, { "Width", 0.9 }, { "D Mode", 1.0 } }
  for _, edit in ipairs (edits) do
    assert (ARDOUR.LuaAPI.set_processor_param (proc, parameter (proc, edit[1]), edit[2]), "cannot set " .. edit[1])
  end
  -- Width glides over the span; D Mode steps through its range each half
  -- second.
  for _, label in ipairs ({ "Width", "D Mode" }) do
    local al, cl, pd = ARDOUR.LuaAPI.plugin_automation (proc, parameter (proc, label))
    assert (not al:isnil (), "no automation of " .. label)
    for i = 0, 8 do
      local at = Temporal.timepos_t (i * span / 8)
      local v = label == "Width" and pd.lower + (pd.upper - pd.lower) * (0.2 + 0.6 * math.abs (math.sin (i))) or
                  (i % 2 == 0 and pd.lower or pd.upper)
      cl:add (at, v, false, true)
    end
    local insert = proc:to_insert ()
    local port = insert:plugin (0):nth_parameter (parameter (proc, label), true)
    local control = insert:to_automatable ():automation_control (
      Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, port), false)
    assert (not control:isnil (), "no control of " .. label)
    control:set_automation_state (ARDOUR.AutoState.Play)
  end
  -- The engine runs on a while with the transport stopped, as a user's
  -- session does between the edits and the export.
  ARDOUR.LuaAPI.usleep (500000)
  report (proc, "edited")
  export ()
  report (proc, "exported")
  Session:save_state ("", false, false, false, false, false)
elseif mode == "again" then
  assert (load_session (folder, name), "cannot open the session in " .. folder)
  local proc = Session:get_remote_nth_route (0):nth_plugin (1)
  report (proc, "reloaded")
  export ()
end
print ("ardour-export: " .. mode .. (out and (" exported " .. out) or " saved"))
close_session ()
