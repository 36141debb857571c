-- Makes an Ardour session that holds the installed plug-in on one stereo
-- track (or on each of <tracks>), run by Ardour's headless Lua session tool
-- (ardour7-lua) with the "None (Dummy)" backend:
--   ardour7-lua tools/ardour-session.lua <folder> <name> <VST3|LXVST> <plug-in name> [<tracks>]
-- It prints the plug-in's parameter count and the first parameter's name and
-- value, so the caller sees Ardour loaded the module itself.
local folder, name, kind, plugin = arg[1], arg[2], arg[3], arg[4]
local count = tonumber (arg[5] or "1")
assert (folder and name and kind and plugin, "usage: ardour-session.lua <folder> <name> <VST3|LXVST> <plug-in name>")
local types = { VST3 = ARDOUR.PluginType.VST3, LXVST = ARDOUR.PluginType.LXVST }
assert (types[kind], "unknown plug-in type " .. kind)

assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "no dummy backend")
AudioEngine:start (false)
assert (create_session (folder, name, 48000), "cannot create the session in " .. folder)

local tracks = Session:new_audio_track (2, 2, nil, count, "Solmerion", ARDOUR.PresentationInfo.max_order,
                                         ARDOUR.TrackMode.Normal, true)
local track, proc = nil, nil
for t in tracks:iter () do
  local p = ARDOUR.LuaAPI.new_plugin (Session, plugin, types[kind], "")
  assert (not p:isnil (), "Ardour found no " .. kind .. " plug-in named " .. plugin)
  assert (t:add_processor_by_index (p, 0, nil, true) == 0, "the track refused the plug-in")
  if track == nil then track, proc = t, p end
end

local module = proc:to_insert ():plugin (0)
print (string.format ("ardour-session: %s %s on track %s (of %d), %d parameters, %s = %g", kind, module:name (),
                      track:name (), count, module:parameter_count (), module:parameter_label (0),
                      ARDOUR.LuaAPI.get_processor_param (proc, 0, true)))
Session:save_state ("", false, false, false, false, false)
close_session ()
