-- Checks for script test games. Failures are counted in a global, so that they survive a
-- reload (which loads this module afresh); finish() quits with 1 if any check failed.
local TestKit = {}
__TestKitFailures = __TestKitFailures or 0

function TestKit.check(condition, what)
    if not condition then
        __TestKitFailures = __TestKitFailures + 1
        printerror("FAIL: " .. what)
    end
    return condition
end

function TestKit.eq(actual, expected, what)
    return TestKit.check(actual == expected,
        string.format("%s: expected %s, got %s", what, tostring(expected), tostring(actual)))
end

function TestKit.finish()
    if __TestKitFailures == 0 then
        print("TESTKIT PASS")
        Engine.Application.Quit(0)
    else
        printerror("TESTKIT FAILED: " .. __TestKitFailures .. " check(s)")
        Engine.Application.Quit(3)
    end
end

return TestKit
