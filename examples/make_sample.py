#!/usr/bin/env python3
"""Writes sample/sample_export.csv: the coverage export of a small embedded program, as the
coverage tool writes it (code page 932, CRLF, quoted Japanese header, one row per function).

The committed export is the reference; run this only to change it:  python3 make_sample.py
"""
import random

HEADER = ["関数", "ソース", "モジュール", "有効TP総数", "通過(計算対象)", "C0",
          "分岐ルート/TP数", "通過分岐ルート/TP", "C1"]

# module -> source -> functions; "" is a function without module.
PROGRAM = [
    ("EngineControl", "engine_main.c", ["Eng_Init", "Eng_MainTask", "Eng_Shutdown", "Eng_GetState"]),
    ("EngineControl", "fuel_injection.c", ["Fuel_Init", "Fuel_CalcInjectionTime", "Fuel_CutOffCheck",
                                           "Fuel_ApplyTemperatureCompensationFactor"]),
    ("EngineControl", "ignition_timing.c", ["Ign_Init", "Ign_CalcAdvanceAngle", "Ign_KnockRetard"]),
    ("EngineControl", "throttle.c", ["Thr_Init", "Thr_ReadPosition", "Thr_Control"]),
    ("EngineControl", "knock_sensor.c", ["Knock_Init", "Knock_Sample", "Knock_Judge"]),
    ("EngineControl", "idle_speed_control.c", ["Isc_Init", "Isc_Feedback"]),
    ("ブレーキ制御", "abs_core.c", ["Abs_Init", "Abs_Control", "Abs_ReleaseValve", "Abs_DebugDump"]),
    ("ブレーキ制御", "車輪速センサ.c", ["車輪速_初期化", "車輪速_計測", "車輪速_異常判定"]),
    ("ブレーキ制御", "brake_pressure.c", ["Bp_Init", "Bp_Read", "Bp_Filter"]),
    ("ブレーキ制御", "油圧ポンプ制御.c", ["モータ①駆動", "モータ②駆動", "ポンプ停止処理"]),
    ("Communication_CAN_and_LIN_Interface_Layer", "can_driver.c", ["Can_Init", "Can_Write", "Can_RxIndication", "Can_BusOff"]),
    ("Communication_CAN_and_LIN_Interface_Layer", "can_tx_queue.c", ["CanTx_Enqueue", "CanTx_Dequeue"]),
    ("Communication_CAN_and_LIN_Interface_Layer", "lin_master.c", ["Lin_Init", "Lin_Schedule", "Lin_Receive"]),
    ("Communication_CAN_and_LIN_Interface_Layer", "diag_over_can_transport_protocol_handler.c",
     ["CanTp_Init", "CanTp_TransmitSegmentedMessageWithFlowControl", "CanTp_Receive"]),
    ("Diagnostics", "dtc_manager.c", ["Dtc_Init", "Dtc_SetFault", "Dtc_ClearAll", "Dtc_Report"]),
    ("Diagnostics", "freeze_frame.c", ["Ff_Capture", "Ff_Read"]),
    ("Diagnostics", "故障診断ログ記録.c", ["ログ初期化", "ログ書込み", "ログ読出し"]),
    ("HMI表示", "display_driver.c", ["Disp_Init", "Disp_Refresh", "Disp_SetBrightness"]),
    ("HMI表示", "メータ表示制御処理.c", ["メータ初期化", "速度表示更新", "回転数表示更新", "警告表示"]),
    ("HMI表示", "warning_lamp.c", ["Lamp_On", "Lamp_Off", "Lamp_Blink"]),
    ("PowerSupply", "voltage_monitor.c", ["Volt_Init", "Volt_Check", "Volt_LowVoltageHandler"]),
    ("PowerSupply", "sleep_wakeup.c", ["Pwr_EnterSleep", "Pwr_WakeupHandler"]),
    ("Bootloader", "boot_main.c", ["Boot_Main", "Boot_JumpToApplication"]),
    ("Bootloader", "flash_writer.c", ["Flash_Erase", "Flash_Write", "Flash_Verify"]),
    ("Bootloader", "crc_check.c", ["Crc_Calc16", "Crc_Calc32"]),
    ("Scheduler", "os_tick.c", ["Os_TickHandler", "Os_Dispatch"]),
    ("Scheduler", "task_table.c", ["Task_10ms", "Task_100ms", "Task_1000ms"]),
    ("Scheduler", "watchdog.c", ["Wdg_Init", "Wdg_Trigger"]),
    ("SensorInput", "adc_driver.c", ["Adc_Init", "Adc_StartConversion", "Adc_ReadResult"]),
    ("SensorInput", "温度センサ補正.c", ["水温補正", "吸気温補正"]),
    ("SensorInput", "pressure_sensor.c", ["Map_Read", "Map_Diagnose"]),
    ("", "startup.c", ["_start"]),
    ("", "vector_table.c", ["Default_Handler"]),
    ("", "startup.c", ["SystemInit"]),
    ("", "util_common.c", ["Util_MemCopy", "Util_MemSet"]),
]

# Functions the tests exclude from coverage: every count marked, or only the branch counts.
EXCLUDED_ALL = {"Abs_DebugDump", "Boot_JumpToApplication", "ログ読出し", "Default_Handler"}
EXCLUDED_BRANCH = {"Lamp_Blink", "CanTp_TransmitSegmentedMessageWithFlowControl"}


def percent(passed, total):
    return "0.0" if total == 0 else "%.1f" % (passed * 100 / total)


def rows():
    rng = random.Random(20261215)
    for module, source, functions in PROGRAM:
        for function in functions:
            valid = rng.randint(2, 40)
            passed = rng.randint(valid // 2, valid)
            branch = rng.choice([0, 2, 4, 6, 8, 12, 16])
            passed_branch = rng.randint(branch // 2, branch) if branch else 0
            counts = [str(valid), str(passed), percent(passed, valid),
                      str(branch), str(passed_branch), percent(passed_branch, branch)]
            if function in EXCLUDED_ALL:
                counts = ["X"] * 6
            elif function in EXCLUDED_BRANCH:
                counts[3:6] = ["X"] * 3
            yield ['"%s"' % function, '"%s"' % source, '"%s"' % module if module else ""] + counts


def main():
    lines = [",".join('"%s"' % name for name in HEADER)]
    lines += [",".join(row) for row in rows()]
    with open("sample/sample_export.csv", "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("cp932"))


if __name__ == "__main__":
    main()
