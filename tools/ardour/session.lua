-- Drives one headless Ardour session through a list of steps.
--   ardour7-lua session.lua JOB.lua
-- JOB.lua returns a table of steps, each {op = "...", ...}; they run in order
-- and the first failure ends the run with a Lua error (exit status 1) whose
-- message names the step (by its `label`, if it has one). Steps that report
-- something write JSON files.
--
-- The one track is "Input": stereo, fed by the dummy backend's test signal
-- while recording, then playing its one region from disk, with the plug-in
-- as its first processor. Renders are bounces of that track.

local job_file = arg[1]
assert(job_file, "usage: session.lua JOB.lua")
local steps = dofile(job_file)

local TRACK = "Input"
local NOGROUP = PBD.GroupControlDisposition.NoGroup

-- JSON out ---------------------------------------------------------------

local function json(v)
	local t = type(v)
	if t == "nil" then return "null" end
	if t == "boolean" then return tostring(v) end
	if t == "number" then
		if v ~= v or v == math.huge or v == -math.huge then return "null" end
		return string.format("%.17g", v)
	end
	if t == "string" then
		return '"' .. v:gsub('[%c"\\]', function(c)
			return string.format("\\u%04x", c:byte())
		end) .. '"'
	end
	local parts = {}
	if #v > 0 or next(v) == nil then
		for _, x in ipairs(v) do parts[#parts + 1] = json(x) end
		return "[" .. table.concat(parts, ",") .. "]"
	end
	for k, x in pairs(v) do parts[#parts + 1] = json(tostring(k)) .. ":" .. json(x) end
	return "{" .. table.concat(parts, ",") .. "}"
end

local function write_json(path, value)
	local f = assert(io.open(path, "w"))
	f:write(json(value), "\n")
	f:close()
end

-- Session objects ----------------------------------------------------------

local function track()
	local r = Session:route_by_name(TRACK)
	assert(not r:isnil(), "no track " .. TRACK)
	return r:to_track()
end

local function the_region()
	local found = {}
	for r in track():playlist():region_list():iter() do found[#found + 1] = r end
	assert(#found == 1, "the track holds " .. #found .. " regions, not one")
	return found[1]
end

-- The plug-in insert: the first plug-in on the track.
local function insert()
	local p = track():nth_plugin(0)
	assert(not p:isnil(), "no plug-in on track " .. TRACK)
	return p
end

local function plugin()
	return insert():to_insert():plugin(0)
end

-- Every input control of the plug-in, by Ardour's parameter number. Ardour
-- shows VST3 parameters in plain units (through the plug-in's own
-- conversions): range, default and value are plain values.
local function controls()
	local pl = plugin()
	local list = {}
	local n = 0
	for port = 0, pl:parameter_count() - 1 do
		if pl:parameter_is_control(port) and pl:parameter_is_input(port) then
			local _, t = pl:get_parameter_descriptor(port, ARDOUR.ParameterDescriptor())
			local d = t[2]
			list[#list + 1] = {
				number = n, port = port, title = pl:parameter_label(port),
				lower = d.lower, upper = d.upper, normal = d.normal, toggled = d.toggled,
				integer_step = d.integer_step, rangesteps = d.rangesteps,
				value = ARDOUR.LuaAPI.get_processor_param(insert(), n, false),
			}
			n = n + 1
		end
	end
	return list
end

local function control_number(title)
	for _, c in ipairs(controls()) do
		if c.title == title then return c.number end
	end
	error("the plug-in has no parameter " .. title)
end

-- Lets the engine run a few cycles so that changes reach the plug-in.
local function settle()
	for _ = 1, 8 do ARDOUR.LuaAPI.wait_for_process_callback(1, 1) end
end

-- Steps ----------------------------------------------------------------------

local ops = {}

-- {op="engine", device=, rate=}: the dummy backend with one of its signals.
function ops.engine(s)
	local backend = AudioEngine:set_backend("None (Dummy)", "", "")
	assert(backend and not backend:isnil(), "the dummy backend is not available")
	backend:set_device_name(s.device)
	assert(backend:device_name() == s.device, "the dummy backend has no signal " .. s.device)
	backend:set_sample_rate(s.rate)
	assert(AudioEngine:start(false) == 0, "the audio engine did not start")
	assert(backend:sample_rate() == s.rate, "the engine runs at " .. backend:sample_rate())
end

-- {op="create", dir=, name=, rate=}: a new session with the stereo track.
function ops.create(s)
	assert(create_session(s.dir, s.name, s.rate), "could not create the session in " .. s.dir)
	local tl = Session:new_audio_track(2, 2, nil, 1, TRACK, ARDOUR.PresentationInfo.max_order,
		ARDOUR.TrackMode.Normal, true)
	assert(tl:size() == 1, "could not add the track")
end

-- {op="load", dir=, name=}: a session, or one of its snapshots by name.
function ops.load(s)
	assert(load_session(s.dir, s.name), "could not load the session " .. s.dir)
end

-- {op="record", seconds=, samples=}: records the input for about that long,
-- keeps exactly `samples` of it and from then on plays from disk.
function ops.record(s)
	local t = track()
	t:rec_enable_control():set_value(1, NOGROUP)
	Session:maybe_enable_record(false)
	Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
	ARDOUR.LuaAPI.usleep(math.floor(s.seconds * 1e6))
	Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
	for _ = 1, 200 do
		if Session:transport_stopped() then break end
		ARDOUR.LuaAPI.usleep(10000)
	end
	assert(Session:transport_stopped(), "the transport did not stop")
	-- The take becomes a region once the butler has finished writing it.
	for _ = 1, 300 do
		if t:playlist():n_regions() > 0 then break end
		ARDOUR.LuaAPI.usleep(10000)
	end
	t:rec_enable_control():set_value(0, NOGROUP)
	Session:disable_record(false, false)
	t:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorDisk, NOGROUP)
	local r = the_region()
	assert(r:length():samples() >= s.samples,
		"recorded " .. r:length():samples() .. " samples, fewer than " .. s.samples)
	r:set_length(Temporal.timecnt_t(s.samples))
end

-- {op="place", lead=, samples=}: the region at `lead` samples, so that the
-- plug-in settles on silence before the signal, `samples` long (its files
-- may have been replaced), without fades, which would change the signal.
function ops.place(s)
	local r = the_region()
	local ar = r:to_audioregion()
	ar:set_fade_in_active(false)
	ar:set_fade_out_active(false)
	r:set_position(Temporal.timepos_t(s.lead))
	r:set_length(Temporal.timecnt_t(s.samples))
	assert(r:length():samples() == s.samples,
		"the region holds " .. r:length():samples() .. " samples, not " .. s.samples)
end

-- {op="insert", name=, type=}: a new instance of the plug-in as the track's
-- first and only plug-in (replacing one inserted before), its automation
-- timed in samples (not in beats, which would round it).
function ops.insert(s)
	local t = track()
	local old = t:nth_plugin(0)
	if not old:isnil() then
		assert(t:remove_processor(old, nil, true) == 0, "could not remove the plug-in")
	end
	local p = ARDOUR.LuaAPI.new_plugin_with_time_domain(Session, s.name, ARDOUR.PluginType[s.type],
		Temporal.TimeDomain.AudioTime, "")
	assert(not p:isnil(), "Ardour does not know the " .. s.type .. " plug-in " .. s.name
		.. " (missing from the scanner's cache for the path it was found at)")
	assert(t:add_processor_by_index(p, 0, nil, true) == 0, "could not insert " .. s.name)
	settle()
end

-- {op="describe", file=}: the plug-in and its parameters as Ardour lists them.
function ops.describe(s)
	local pl = plugin()
	write_json(s.file, {name = pl:name(), maker = pl:maker(), parameters = controls()})
end

-- {op="set", values={[title]=plain value, ...}}
function ops.set(s)
	for title, value in pairs(s.values) do
		local n = control_number(title)
		assert(ARDOUR.LuaAPI.set_processor_param(insert(), n, value), "could not set " .. title)
	end
	settle()
end

-- {op="enable", on=}: Ardour's own switch of the insert, which drives the
-- plug-in's bypass where the plug-in offers one.
function ops.enable(s)
	insert():to_insert():enable(s.on)
	settle()
end

-- {op="automate", title=, points={{sample, plain value}, ...}}: the
-- parameter follows these points (also in a bounce).
function ops.automate(s)
	local n = control_number(s.title)
	local al, cl = ARDOUR.LuaAPI.plugin_automation(insert(), n)
	assert(not al:isnil(), "no automation for " .. s.title)
	cl:clear_list()
	for _, p in ipairs(s.points) do
		cl:add(Temporal.timepos_t(p[1]), p[2], false, false)
	end
	local port = controls()[n + 1].port
	local ac = insert():to_automatable():automation_control(
		Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, port), false)
	assert(not ac:isnil(), "no control for " .. s.title)
	ac:set_automation_state(ARDOUR.AutoState.Play)
	settle()
end

-- {op="bounce", samples=, through=, file=}: an offline render of the track
-- from the session's start, `samples` long, taken right after the plug-in
-- (through=true) or right before it. Ardour writes one mono 32-bit float WAV
-- per channel into the session; `file` (JSON) lists their paths. (Ardour
-- 7.3's Session:simple_export corrupts its heap now and then, so renders use
-- the track's own bounce.)
function ops.bounce(s)
	local r = track():bounce_range(0, s.samples, ARDOUR.InterThreadInfo(), insert(), s.through,
		"bounce", false)
	assert(not r:isnil(), "the bounce made no region")
	local ar = r:to_audioregion()
	local files = {}
	for i = 0, ar:n_channels() - 1 do files[#files + 1] = ar:source(i):to_filesource():path() end
	write_json(s.file, files)
end

-- {op="save", snapshot=}: the session, or a snapshot of it under that name
-- (the session stays on its own snapshot).
function ops.save(s)
	assert(Session:save_state(s.snapshot or "", false, false, false, false, false) == 0,
		"could not save the session")
end

-- {op="close"}
function ops.close(s)
	close_session()
end

for i, s in ipairs(steps) do
	local f = ops[s.op]
	assert(f, "unknown step " .. tostring(s.op))
	local ok, err = pcall(f, s)
	if not ok then
		local name = s.label or string.format("step %d (%s)", i, s.op)
		error(name .. ": " .. tostring(err), 0)
	end
end
