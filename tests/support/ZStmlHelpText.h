// A help text in the framework's mark-up as the help builders write one:
// the fixed preamble of tag sets, then headers, bold and italic text,
// colours, a three-column table, a list, a line and an indicator. About
// 2 KB; the formatted-text tests paint it and the benchmark parses it.
#pragma once

namespace testsupport {

inline constexpr const char kStmlHelpPreamble[] =
    "<tagset name=name><l1><cred></tagset><tagset name=shortcut><p><cgreen></tagset>"
    "<tagset name=shortcutnop><cgreen></tagset><tagset name=control><cgreen></tagset>"
    "<tagset name=value><cgreen></tagset><tagset name=reference><cred><i></tagset>"
    "<tagset name=symbol><cgreen></tagset><tagset name=example><i></tagset>"
    "<tagset name=range><cgreen></tagset>";

inline constexpr const char kStmlHelpBody[] =
    "<header1>Stereo width</header1>"
    "<name>Width</name> spreads the signal between the speakers. Turn the <control>Width</control> knob "
    "to the right for a <b>wider</b> image, or to the left for a <i>narrower</i> one. The value "
    "<value>100%</value> leaves the signal as it is; see <reference>Depth</reference> for the room."
    " <shortcutnop>Ctrl+Z</shortcutnop> undoes the last change."
    "<header2>Controls</header2>"
    "<tr cellspaces=4><td width=30%><b>Control</b></td><td width=20%><b>Range</b></td><td><b>Meaning</b></td></tr>"
    "<tr cellspaces=4><td width=30%>Width</td><td width=20%><range>0 to 200 %</range></td>"
    "<td>how far the sides reach</td></tr>"
    "<tr cellspaces=4><td width=30%>Depth</td><td width=20%><range>0 to 100 %</range></td>"
    "<td fillalpha=30>the distance of the <cred>room</cred></td></tr>"
    "<tr cellspaces=4><td width=30%>Height</td><td width=20%><range>0 to 100 %</range></td>"
    "<td>the <c color=3080FF>lift</c> of the upper band</td></tr>"
    "<p>Typical uses:</p>"
    "<li>Widen a mono <b>pad</b> without losing its centre.</li>"
    "<li size=1>Give drums more <i>air</i>.</li>"
    "<li size=3>Narrow a bass so that it stays in the middle.</li>"
    "<hline/>"
    "<p>Correlation of the output:</p>"
    "<indicator value=0.6 min=-1 max=1 middle=0 width=100% height=12/>"
    "<center><alpha value=160>Every setting can be automated.</alpha></center>"
    "<right><ci>highlighted</ci> and <s>small</s> text</right>"
    "<p fill=304050>A paragraph with a fill of its own, "
    "<example>for example</example> this one.</p>"
    "<rectangle color=FFC000 width=60 height=8 align=Left/>";

}  // namespace testsupport
